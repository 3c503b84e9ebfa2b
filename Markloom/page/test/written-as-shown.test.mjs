// Edits that left the editor showing one thing and the file saying another:
// each row is a small note, an edit made as a user makes it, and the text
// written after it, which must read back as the document shown (see
// support/read-back.mjs). The random sequences of property.test.mjs met
// each of these.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';
import { EditingUser } from './support/editing.mjs';
import { readBackFault, readWhole } from './support/read-back.mjs';

let page;
let run;
before(async () => {
  page = await openPage();
  run = new EditingUser(page);
});
after(() => page.close());

// The editing a row does, on the note loaded.
function editor() {
  const doc = run.doc;
  // The document position of `text` (its `nth` occurrence in a text node) plus `offset`.
  const at = (text, offset = 0, nth = 0) => {
    let found = null;
    let seen = 0;
    run.view.state.doc.descendants((node, pos) => {
      if (found !== null || !node.isText) return found === null;
      for (let k = node.text.indexOf(text); k >= 0 && found === null; k = node.text.indexOf(text, k + 1)) if (seen++ === nth) found = pos + k;
      return false;
    });
    if (found === null) throw new Error(`no "${text}" in the note`);
    return found + offset;
  };
  return {
    at,
    caret: (text, offset = 0) => doc.selectRange(at(text, offset)),
    select: (from, to) => doc.selectRange(from, to),
    selectText: (text) => doc.selectRange(at(text), at(text) + text.length),
    type: (text) => run.type(text),
    press: (key, modifiers) => run.press(key, modifiers),
    call: (method, ...args) => page.call(method, ...args),
    // The selection dragged to document position `target`.
    dragTo: (target) => run.dragTo(target),
    // Text pasted from another program at the selection (and HTML with it, when given).
    paste: (text, html = null) => run.pasteFromOutside(html ? { 'text/plain': text, 'text/html': html } : { 'text/plain': text }),
    // The selection cut to the clipboard, and what the clipboard holds pasted at the selection.
    cut: () => run.clipboardEvent('cut'),
    pasteCut: () => run.clipboardEvent('paste'),
    // The top-level block `index` deleted whole.
    deleteBlock: (index) => {
      const { doc } = run.view.state;
      let start = 0;
      for (let k = 0; k < index; k++) start += doc.child(k).nodeSize;
      run.view.dispatch(run.view.state.tr.delete(start, start + doc.child(index).nodeSize));
    },
  };
}

const rows = [
  ['strong text that starts on punctuation after a letter (it could not open)',
    '# T\n\n### Example: checking markdown\n', (e) => { e.selectText(':'); e.call('applyFormat', 'bold'); },
    '# T\n\n### Exampl&#x65;**:** checking markdown\n'],
  ['emphasis that ends right before a letter, after a join (it could not close)',
    '_Some releases are broken._\n\nSee the notes.\n', (e) => { e.caret('See'); e.press('Backspace'); },
    '_Some releases are broken._&#x53;ee the notes.\n'],
  ['a space made bold on its own',
    'Moved into a module. Now a plugin.\n', (e) => { e.select(e.at('. Now', 1), e.at('. Now', 2)); e.call('applyFormat', 'bold'); },
    'Moved into a module.**&#x20;**&#x4E;ow a plugin.\n'],
  ['a link\'s text that ends with a space',
    '* [When should I](#w)\n\nThe end by the collective.\n', (e) => { e.select(e.at('should'), e.at(' by')); e.press('Backspace'); },
    '* [When&#x20;](#w) by the collective.\n'],
  ['an address in text joined from code (read as a link)',
    'In the browser:\n\n```js\nimport x from \'https://esm.sh/x@1\'\n```\n', (e) => { e.caret('import'); e.press('Backspace'); },
    'In the browser:import x from \'https\\://esm.sh/x\\@1\'\n'],
  ['a soft line break in a heading',
    '###### Maintained\n\nversions of\nNode.js.\n', (e) => { e.caret('versions'); e.press('Backspace'); },
    '###### Maintainedversions of&#10;Node.js.\n'],
  ['a hard line break in a heading',
    '### Title\n\nline one\\\nline two\n', (e) => { e.caret('line one'); e.press('Backspace'); },
    '### Titleline one&#10;line two\n'],
  ['white space typed at the end of a line',
    'First line\nsecond line.\n', (e) => { e.caret('First line', 10); e.type(' '); },
    'First line&#x20;\nsecond line.\n'],
  ['a line break in code',
    'one\ntwo\n', (e) => { e.select(e.at('one'), e.at('two', 3)); e.call('applyFormat', 'code'); },
    '`one`\n`two`\n'],
  ['text typed right after a block of HTML',
    'Intro.\n\n<!-- Definitions -->\n', (e) => { e.caret('Intro.'); e.press('ArrowDown'); e.select(e.at('Intro.') + 9); e.type('x'); },
    'Intro.\n\n<!-- Definitions -->\n\nx\n'],
  ['a block of HTML over several lines joined to a heading',
    '# PostCSS\n\n<img align="right"\n     alt="logo">\n\nText.\n', (e) => { e.select(e.at('PostCSS', 7) + 2); e.press('Backspace'); },
    '# PostCSS\n\n<img align="right"\n     alt="logo">\n\nText.\n'],
  ['a block of HTML made bold',
    'Before.\n\n<details>\n<summary>Spoilers</summary>\n</details>\n\nAfter.\n', (e) => { e.select(e.at('Before.'), e.at('After.', 6)); e.call('applyFormat', 'bold'); },
    '**Before.**\n\n<details>\n<summary>Spoilers</summary>\n</details>\n\n**After.**\n'],
  ['a table whose header row lost its cells (it is written anew on its line, the rows below as they were)',
    'Before.\n\n| a | b |\n| :- | -: |\n| 1 | 2 |\n', (e) => { e.select(e.at('fore'), e.at('b', 1)); e.press('Backspace'); },
    'Be\n\n|    |    |\n| :- | -: |\n| 1 | 2 |\n'],
  ['a loose list left with one item',
    '* one\n\n* two\n\nAfter.\n', (e) => { e.select(e.at('one', 3), e.at('two', 3)); e.press('Backspace'); },
    '* one\n\nAfter.\n'],
  ['an item emptied right after a paragraph',
    'Related\n* one\n', (e) => { e.selectText('one'); e.press('Backspace'); },
    'Related\n\n* \n'],
  ['a task emptied right after a paragraph (its box lets it end the paragraph: it stays on its line)',
    'Related\n* [ ] one\n', (e) => { e.selectText('one'); e.press('Backspace'); },
    'Related\n* [ ] &#x20;\n'],
  ['an item emptied right after a paragraph in a list item (an empty item cannot end a paragraph: set apart by a blank line, it loosened the list; its text is a space written as a character reference)',
    '* Related\n  * one\n* After\n', (e) => { e.selectText('one'); e.press('Backspace'); },
    '* Related\n  * &#x20;\n* After\n'],
  ['a wiki link at the start of a link\'s text',
    'See [Fonts](https://e.com).\n', (e) => { e.caret('Fonts', 2); e.type('[[Note]]'); e.select(e.at('Fo'), e.at('Fo', 2)); e.press('Backspace'); },
    'See [[Note]][nts](https://e.com).\n'],
  ['a footnote reference whose definition was deleted',
    'Text[^a] here.\n\n[^a]: The note.\n', (e) => e.deleteBlock(1),
    'Text\\[^a] here.\n'],
  ['code ending in an empty line joined onto a paragraph',
    'Text.\n\n```\none\ntwo\n\n```\n', (e) => { e.caret('one'); e.press('Backspace'); },
    'Text.one\ntwo&#10;\n'],
  ['raw HTML over several indented lines put in a list',
    '<img a="1"\n     alt="x"> here.\n', (e) => { e.caret('here'); e.call('toggleList', 'bullet_list'); },
    '* <img a="1"\n       alt="x"> here.\n'],
  ['code written indented that comes to follow a list',
    '- a\n- b\n\nText.\n\n    code\n', (e) => e.deleteBlock(1),
    '- a\n- b\n\n<!-- -->\n\n    code\n'],
  ['strong text right after emphasis (the two runs of asterisks run together)',
    '*Keep a Changelog*, and more.\n', (e) => { e.selectText(', and'); e.call('applyFormat', 'bold'); },
    '*Keep a Changelog*__, and__ more.\n'],
  ['a wiki link with an alias typed in a table\'s cell',
    '| a | b |\n|---|---|\n| 1 | 2 |\n', (e) => { e.caret('1', 1); e.type(' [[Note|alias]]'); },
    '| a | b |\n|---|---|\n| 1 [[Note\\|alias]] | 2 |\n'],
  ['an item taken out of a list that interrupted a paragraph',
    'Things:\n- one\n- two\n', (e) => { e.caret('one'); e.press('Backspace'); },
    'Things:\n\none\n\n- two\n'],
  ['code written indented that comes to follow other such code',
    '    a\n\nText.\n\n    b\n', (e) => e.deleteBlock(1),
    '    a\n\n<!-- -->\n\n    b\n'],
  ['what keeps two lists apart, beside text in brackets that a definition would make a link',
    '- a\n\nMiddle.\n\n- b\n\nSee [//] and [#] here.\n', (e) => e.deleteBlock(1),
    '- a\n\n<!-- -->\n\n- b\n\nSee [//] and [#] here.\n'],
  ['a line break in a table\'s cell',
    '| a |\n|---|\n| x |\n\nOne\ntwo\n', (e) => { e.select(e.at('One'), e.at('two', 3)); e.dragTo(e.at('x', 1)); },
    '| a |\n|---|\n| xOne&#10;two |\n'],
  ['front matter dragged out of its place',
    '---\ntitle: x\n---\n\nText.\n\nMore.\n', (e) => { e.select(e.at('x'), e.at('Text', 2)); e.dragTo(e.at('More.', 5)); },
    '---\ntitle: xt.\n---\n\nMore.\n\n```\nx\n```\n\nTe\n'],
  ['paragraphs pasted into an item of a tight list (they read as one paragraph unless set apart, which makes the list loose)',
    '*   one\n*   two\n*   three\n*   four\n*   five\n', (e) => { e.caret('three'); e.paste('P1\n\nP2\n\nP3-'); },
    '*   one\n*   two\n*   P1\n\n    P2\n\n    P3-three\n*   four\n*   five\n'],
  ['a heading made of a paragraph of "#" and a space (the "#" would close it)',
    'Intro.\n\nx\n', (e) => { e.selectText('x'); e.type(' '); e.caret(' '); e.type('#'); e.call('insertHeading', 2); },
    'Intro.\n\n## \\# \n'],
  ['a list in a quote before an empty line there (a blank line in it would loosen the list)',
    'Quoted.\n\n1. one\n2. two\n', (e) => { e.caret('two', 3); e.press('Enter'); e.press('Enter'); e.select(e.at('Quoted'), e.at('two', 3) + 4); e.call('toggleBlockquote'); },
    '> Quoted.\n>\n> 1. one\n> 2. two\n'],
  ['a hard line break right before a soft one (a line ending before a character reference was taken for one before raw HTML and written as a space)',
    'a\nb\n', (e) => { e.caret('a', 1); e.press('Enter', { shiftKey: true }); },
    'a\\\n&#10;b\n'],
  ['Insert > Wikilink in a paragraph with a reference link (the brackets being typed read back as text, so the paragraph was written anew)',
    'See [a][x] here.\n\n[x]: https://e.com\n', (e) => { e.caret('here.', 5); e.call('insertWikiLink'); e.type('N'); },
    'See [a][x] here.[[N]]\n\n[x]: https://e.com\n'],
  ['a task emptied of its text that holds a list (its box is on its first line)',
    '- [ ] a\n  - [ ] b\n- [x] c\n', (e) => { e.selectText('a'); e.press('Backspace'); },
    '- [ ] &#x20;\n  - [ ] b\n- [x] c\n'],
  ['a link whose inner space is made plain with Insert ▸ Link (two links, each still a reference)',
    'See [one two][d].\n\n[d]: https://e.com\n', (e) => { e.select(e.at(' two'), e.at(' two', 1)); e.call('insertLink'); },
    'See [one][d] [two][d].\n\n[d]: https://e.com\n'],
  ['a plain space dragged into a link',
    'See [onetwo][d], x.\n\n[d]: https://e.com\n', (e) => { e.select(e.at(', x', 1), e.at(', x', 2)); e.dragTo(e.at('two')); },
    'See [one][d] [two][d],x.\n\n[d]: https://e.com\n'],
  ['a paragraph joined with the text of a code block after it (the paragraph\'s part, cut before a space, read alone as other text, so the paragraph was written anew)',
    'See [a][x] and more.\n\n```js\nimport {gfm} from y\n```\n\n[x]: u\n', (e) => { e.select(e.at('more'), e.at('gfm')); e.press('Backspace'); },
    'See [a][x] and gfm} from y\n\n[x]: u\n'],
  ['a paragraph joined with lines of code (their line endings, soft line breaks when read, counted as other text, so the paragraph was written anew)',
    'See [a][x] and more.\n\n```js\nimport one\ntwo\n```\n\n[x]: u\n', (e) => { e.select(e.at('more'), e.at('one')); e.press('Backspace'); },
    'See [a][x] and one\ntwo\n\n[x]: u\n'],
  ['a paragraph of several lines joined onto a heading (the heading is one line: its parts\' line endings ended it, so it was written anew)',
    '# Calc\n\n[B][u]\n[C][v]\n\n[u]: https://e.com\n[v]: https://f.com\n', (e) => { e.caret('B'); e.press('Backspace'); },
    '# Calc[B][u]&#10;[C][v]\n\n[u]: https://e.com\n[v]: https://f.com\n'],
  ['a paragraph split right after a line break, and right before one (a part that ends or starts with a line ending read back without the break, so it was written anew)',
    'See [a][x]\nmore [b][y]\nlast [c][z]\n\n[x]: u\n[y]: v\n[z]: w\n', (e) => { e.caret('more'); e.press('Enter'); e.caret('more', 6); e.press('Enter'); },
    'See [a][x]&#10;\n\nmore [b][y]\n\n&#10;last [c][z]\n\n[x]: u\n[y]: v\n[z]: w\n'],
  ['a paragraph that an edit left starting with a space (read, the space is no part of its text, so the paragraph was written anew)',
    'Intro.\n\nSee the [a][x] list.\n\n[x]: u\n', (e) => { e.select(e.at('Intro.'), e.at('See', 3)); e.press('Backspace'); },
    '&#x20;the [a][x] list.\n\n[x]: u\n'],
  ['white space typed right after a link at the end of a line (spliced in as it was, it read as no part of the line, so the paragraph was written anew)',
    'A [B][u]\nC [D][v]\n\n[u]: b\n[v]: d\n', (e) => { e.caret('B', 1); e.type('# '); },
    'A [B][u]#&#x20;\nC [D][v]\n\n[u]: b\n[v]: d\n'],
  ['lists of one loose item each, pasted at once (each is made tight, as it reads)',
    'Start.\n', (e) => {
      e.caret('Start.', 6);
      e.paste('a b', '<p>and</p><ul data-spread="true"><li><p>a</p></li></ul><p>Text.</p><ul data-spread="true"><li><p>b</p></li></ul><p>End.</p>');
    },
    'Start.and\n\n* a\n\nText.\n\n* b\n\nEnd.\n'],
  ['a loose list whose only blank line a deletion took away (it read back tight, so it was written anew, its untouched items respelled)',
    '* a one\nlazy\n* b two\n\n  para\n\n* c three\nmore\n', (e) => { e.select(e.at('two'), e.at('three')); e.press('Backspace'); },
    '* a one\nlazy\n\n* b three\n  more\n'],
  ['a new empty item indented under another (it cannot follow that item\'s text on the next line: set apart by a blank line, it loosened the list)',
    '*   a\n*   b\n*   c\n', (e) => { e.caret('b', 1); e.press('Enter'); e.press('Tab'); },
    '*   a\n*   b\n    * &#x20;\n*   c\n'],
  ['a new item indented under another, a word typed in it and taken back (the empty item left was set apart by a blank line, which loosened the list)',
    '- a one\n- b two\n- c three\n', (e) => { e.caret('two', 3); e.press('Enter'); e.press('Tab'); e.type('sub'); e.call('undo'); },
    '- a one\n- b two\n  - &#x20;\n- c three\n'],
  ['a paragraph between two lists in a quote deleted with the end of the first list\'s text (the lists, written with the same marker, ran together: the first was given another, its untouched item respelled, and read back loose)',
    '> - a\n>\n> Middle.\n>\n> - b\n', (e) => { e.select(e.at('a', 1), e.at('Middle.', 7)); e.press('Backspace'); },
    '> - a\n>\n> <!-- -->\n>\n> - b\n'],
  ['the same with a heading in a list item (set apart by blank lines there, the lists would make the item\'s list loose)',
    '- x\n  - a\n  # Middle\n  - b\n', (e) => { e.select(e.at('a', 1), e.at('Middle', 6)); e.press('Backspace'); },
    '- x\n  - a\n  <!-- -->\n  - b\n'],
  ['a list loose only between the blocks of one item, untouched (it was read tight, as the editor keeps one looseness for a list)',
    '- a\n\n  para\n- b\n\nEnd.\n', (e) => { e.caret('End.', 4); e.type('x'); },
    '- a\n\n  para\n- b\n\nEnd.x\n'],
  ['a list in a quote followed by a list with another marker, untouched (the blank line between them was read as one in the first list, which made it loose)',
    '> * a\n>\n> - b\n\nEnd.\n', (e) => { e.caret('End.', 4); e.type('x'); },
    '> * a\n>\n> - b\n\nEnd.x\n'],
  ['a paragraph between two lists deleted, then a quote and a list pasted into the first (what kept the lists apart was dropped and they read back as one loose list)',
    '* a one\n\nMid.\n\n* b two\n', (e) => { e.selectText('Mid.'); e.press('Backspace'); e.caret('one', 1); e.paste('> quoted\n\n1. first'); },
    '* a oquoted\n  1. firstne\n\n<!-- -->\n\n* b two\n'],
  ['an item emptied and taken out with Backspace (it left an empty paragraph in the item before it, which the note did not hold, and text typed there made the list loose)',
    '- a\n- b\n- c\n\nEnd.\n', (e) => { e.selectText('b'); e.press('Delete'); e.press('Backspace'); e.type('Z'); },
    '- aZ\n- c\n\nEnd.\n'],
  ['a comment the user wrote between two blocks, then Ctrl+A, Delete (it was hidden, so nothing on the screen could take it away)',
    'Intro.\n\n<!-- -->\n\nText.\n', (e) => { e.press('a', { ctrlKey: true }); e.press('Delete'); },
    ''],
  ['Format > Code over a picture, a formula and a wiki link (code holds only text: they were written as nothing, and lost)',
    'A ![p](pic.png) $x$ [[N]] b\n', (e) => { e.select(e.at('A'), e.at(' b', 2)); e.call('applyFormat', 'code'); },
    '`A `![p](pic.png)` `$x$` `[[N]]` b`\n'],
  ['a mark on the lone space between two words (its delimiters beside letters neither open nor close, so the paragraph was written anew, its reference links spelled out)',
    'See [a][x] and with more.\n\n[x]: u\n', (e) => { e.select(e.at('with', 4), e.at('with', 5)); e.call('applyFormat', 'strikethrough'); },
    'See [a][x] and wit&#x68;~~&#x20;~~&#x6D;ore.\n\n[x]: u\n'],
  ['a quote after a tight list, both in a quote (the blank line between them read as one in the list, which made it loose)',
    'Intro.\n\n* a\n\nQuoted.\n', (e) => { e.caret('Quoted'); e.call('toggleBlockquote'); e.select(e.at('Intro'), e.at('Quoted', 2)); e.call('toggleBlockquote'); },
    '> Intro.\n>\n> * a\n> > Quoted.\n'],
  ['Insert > Horizontal Rule in a new item of a "*" list ("* ***" is a rule itself: the writer took another bullet, so the list was written anew, its untouched items respelled)',
    '*   a\n*   b\n', (e) => { e.caret('a', 1); e.press('Enter'); e.call('insertHorizontalRule'); },
    '*   a\n*   ___\n*   b\n'],
  ['a list pasted into a paragraph followed by code written indented (the code, after the list the paragraph\'s end is now in, read as more of its last item)',
    'Para one two.\n\n    code\n', (e) => { e.caret('one', 1); e.paste('- a\n- b'); },
    'Para oa\n\n* bne two.\n\n<!-- -->\n\n    code\n'],
  ['spaces typed at the end of a line of code (written as character references, which in code are text)',
    'Text.\n\n```md\n| a |\n| - |\n```\n', (e) => { e.caret('| a |', 5); e.type('  '); },
    'Text.\n\n```md\n| a |  \n| - |\n```\n'],
  ['a quote cut and pasted on a new line after another block (the paste, fitted to the empty line, was no longer taken for what was cut, so the quote was written anew: its reference link spelled out, its character reference decoded, an address escaped)',
    'Intro.\n\n> TL [a][x] &amp; source-map@0.6 ok.\n\nEnd.\n\n[x]: u\n', (e) => { e.select(e.at('TL'), e.at('End.')); e.cut(); e.caret('End.', 4); e.press('Enter'); e.pasteCut(); },
    'Intro.\n\nEnd.\n\n[x]: u\n\n> TL [a][x] &amp; source-map@0.6 ok.\n'],
  ['a paragraph dragged into the text of a list item (the text dropped in was written anew: its reference link spelled out, its character reference decoded)',
    '- one\n- two\n\nSee [a][x] &amp; b.\n\n[x]: u\n', (e) => { e.select(e.at('See'), e.at('b.', 2)); e.dragTo(e.at('one', 2)); },
    '- onSee [a][x] &amp; b.e\n- two\n\n[x]: u\n'],
  ['Ctrl+A, then Bold (a mark put on all of a block\'s text left nothing of it taken for the loaded block: written anew, its reference link spelled out, and its definition moved to the top of the note)',
    'Title\n\nA [s][t] b.\n\n[t]: u\n\nMore.\n', (e) => { e.press('a', { ctrlKey: true }); e.call('applyFormat', 'bold'); },
    '**Title**\n\n**A [s][t] b.**\n\n[t]: u\n\n**More.**\n'],
  ['a paragraph that starts with a line break put in a quote (its text, kept as it was written, started with the line ending, which read back as nothing, so the quote was written anew, its reference links spelled out)',
    'See [a][x]\nlast [c][z]\n\n[x]: u\n[z]: w\n', (e) => { e.caret('a', 1); e.press('Enter'); e.caret('last'); e.call('toggleBlockquote'); },
    'See [a][x]\n\n> &#10;last [c][z]\n\n[x]: u\n[z]: w\n'],
  ['a paragraph of several lines, code over one of its line endings, joined onto a heading (the part written anew kept its line ending, which ended the heading, and the code\'s line break read back without the code it never is written with, so the heading was written anew, its reference link spelled out)',
    '# T\n\nab\ncd [e][u]\n\n[u]: f\n', (e) => { e.select(e.at('b'), e.at('c', 1)); e.call('applyFormat', 'code'); e.caret('a'); e.press('Backspace'); },
    '# Ta`b`&#10;`c`d [e][u]\n\n[u]: f\n'],
  ['blocks dragged from inside a code block into a list item\'s text (the drop, fitted into the item, no longer held the content dragged as it was, so the blocks were written anew, their reference links spelled out and character references decoded)',
    '- item text\n\nA.\n\n```\nx\ny\n```\n\n## Use\n\nSee [a][x] &amp; b.\n\nEnd here.\n\n[x]: u\n', (e) => { e.select(e.at('y'), e.at('here')); e.dragTo(e.at('item', 2)); },
    '- ity\n  ## Use\n  See [a][x] &amp; b.\n\n  End em text\n\nA.\n\n```\nx\nhere.\n```\n\n[x]: u\n'],
  ['a loose list whose only blank line between items follows a fence that ends an item\'s list, quoted with Ctrl+A (in a quote the blank line was read as part of the item before it, the list read tight, so no way of writing it read back and the note was written anew, its reference link spelled out)',
    'Intro [a][x].\n\n* Dropped.\n  * The render\n\n    ```js\n    x\n    ```\n\n* Faster.\n\n[x]: u\n', (e) => { e.press('a', { ctrlKey: true }); e.call('toggleBlockquote'); },
    '> Intro [a][x].\n>\n> * Dropped.\n>   * The render\n>\n>     ```js\n>     x\n>     ```\n>\n> * Faster.\n\n[x]: u\n'],
  ['an item taken into the one before it with Backspace, which ends in a list of its own (its text, a paragraph after that list in a tight item, was set apart by a blank line, which made the list loose, so the list was written anew, the reference link of an untouched item spelled out)',
    '* [Use](#use)\n* [API](#api)\n  * [`a`](#a)\n  * [`b`](#b)\n* [Types](#types)\n* [More][m]\n\n[m]: u\n', (e) => { e.caret('Types'); e.press('Backspace'); },
    '* [Use](#use)\n* [API](#api)\n  * [`a`](#a)\n  * [`b`](#b)\n  <!-- -->\n  [Types](#types)\n* [More][m]\n\n[m]: u\n'],
  ['the same where nothing follows the list (it read back loose)',
    '- a\n  - b\n- c\n', (e) => { e.caret('c'); e.press('Backspace'); },
    '- a\n  - b\n  <!-- -->\n  c\n'],
  ['the same in a quote (the separator, which the quote\'s marker stands before, was read as a block of HTML the user wrote, so the list was written anew, its reference link spelled out, and still read back with the block shown)',
    '> - a [x][y]\n>   - b\n> - c\n\n[y]: u\n', (e) => { e.caret('c'); e.press('Backspace'); },
    '> - a [x][y]\n>   - b\n>   <!-- -->\n>   c\n\n[y]: u\n'],
  ['a list pasted at the start of a block of HTML, which goes into its last item (set apart from the item\'s text by a blank line, it made the list loose)',
    '<p align="center">\n  <img src="x">\n</p>\n\n# Q [a][x]\n\n[x]: u\n', (e) => { e.select(1, 1); e.paste('- one\n- two'); },
    '* one\n* two\n  <p align="center">\n    <img src="x">\n  </p>\n\n# Q [a][x]\n\n[x]: u\n'],
  ['an item whose text was taken away, which holds an item of its own emptied, after an item\'s text (written "- -" on the line after that text, the inner item, which may not break off a paragraph, read back as the text "-")',
    '- book\n  - see y\n\n> Quote.\n', (e) => { e.caret('y', 1); e.press('Enter'); e.press('Tab'); e.type('sub'); e.press('Enter'); e.press('Tab'); e.type('sub'); e.call('undo'); e.select(e.at('sub'), e.at('sub', 3)); e.press('Backspace'); },
    '- book\n  - see y\n    - - &#x20;\n\n> Quote.\n'],
];

// Edits that wrote something they did not change in another spelling: each
// row's note written after its edit, which reads back as shown too.
const untouched = [
  ['Bold on part of a reference link\'s code (both reference links in the paragraph were spelled out)',
    'See [`security.md`][s] in [`m/.github`][h] for.\n\n[s]: https://s.com\n[h]: https://h.com\n', (e) => { e.selectText('rity'); e.call('applyFormat', 'bold'); },
    'See [`secu`**`rity`**`.md`][s] in [`m/.github`][h] for.\n\n[s]: https://s.com\n[h]: https://h.com\n'],
  ['a table put in a quote with Ctrl+A, Blockquote (its reference link spelled out, every row padded anew)',
    'Intro.\n\n| t [a][x] | u |\n| --- | --- |\n| 1 | 2 |\n\n[x]: https://x.com\n', (e) => { e.press('a', { ctrlKey: true }); e.call('toggleBlockquote'); },
    '> Intro.\n>\n> | t [a][x] | u |\n> | --- | --- |\n> | 1 | 2 |\n\n[x]: https://x.com\n'],
  ['Tab in a table\'s last cell, which adds a row (every row was padded anew)',
    '| t [a][x] | u |\n| --- | --- |\n| 1 | 2 |\n\n[x]: https://x.com\n', (e) => { e.caret('2', 1); e.press('Tab'); },
    '| t [a][x] | u |\n| --- | --- |\n| 1 | 2 |\n|   |   |\n\n[x]: https://x.com\n'],
  ['code written indented and fenced with tildes in a quote, quoted again (both were fenced with backticks)',
    '> Intro.\n>\n>     indented code\n>\n> ~~~js\n> x\n> ~~~\n', (e) => { e.press('a', { ctrlKey: true }); e.call('toggleBlockquote'); },
    '> > Intro.\n> >\n> >     indented code\n> >\n> > ~~~js\n> > x\n> > ~~~\n'],
  ['a fence with a space before its language, quoted (written without it)',
    'Text.\n\n``` js\nx\n```\n', (e) => { e.press('a', { ctrlKey: true }); e.call('toggleBlockquote'); },
    '> Text.\n>\n> ``` js\n> x\n> ```\n'],
  ['a heading underlined, quoted (written with a "#")',
    'Title\n=====\n\nText.\n', (e) => { e.caret('Title'); e.call('toggleBlockquote'); },
    '> Title\n> =====\n\nText.\n'],
  ['a rule of dashes, quoted (written with asterisks)',
    'Text.\n\n---\n\nMore.\n', (e) => { e.press('a', { ctrlKey: true }); e.call('toggleBlockquote'); },
    '> Text.\n>\n> ---\n>\n> More.\n'],
  ['an item holding code written indented, its list made ordered (the code was fenced)',
    '- a\n\n      code\n', (e) => { e.caret('a'); e.call('toggleList', 'ordered_list'); },
    '1. a\n\n       code\n'],
  ['two ordered lists side by side, untouched (a blank line was put between them at every edit)',
    '1. e\n2) f\n\nPara.\n', (e) => { e.caret('Para', 2); e.type('x'); },
    '1. e\n2) f\n\nPaxra.\n'],
  ['Shift+Tab on an item followed by others in its list (they go into it, and were respelled)',
    '*   a\n*   b\n    *   c\n    *   d\n    *   e\n', (e) => { e.caret('c'); e.press('Tab', { shiftKey: true }); },
    '*   a\n*   b\n*   c\n    *   d\n    *   e\n'],
  ['a selection from inside code to inside a reference link\'s text on a line that a line ending follows, deleted (the space before the code, which the join seemed to leave at the line\'s end, was written as a character reference)',
    'Working and `mdast-to` already.\n\nWith [`mdast-from`][x]\nto enable.\n\n[x]: u\n', (e) => { e.select(e.at('mdast-to', 4), e.at('mdast-from', 2)); e.press('Backspace'); },
    'Working and `mdas`[`ast-from`][x]\nto enable.\n\n[x]: u\n'],
  ['a list made ordered whose item holds two lists kept apart (what keeps them apart was written between blank lines, which made the item\'s list loose, so both lists were written anew: one\'s bullet changed, the other\'s reference link spelled out)',
    'Intro.\n\n- x\n  - a\n  <!-- -->\n  - b [r][y]\n- z\n\n[y]: u\n', (e) => { e.caret('x'); e.call('toggleList', 'ordered_list'); },
    'Intro.\n\n1. x\n   - a\n   <!-- -->\n   - b [r][y]\n2. z\n\n[y]: u\n'],
  ['Bold on a picture in a link, and across a link, whose addresses hold "&" before a letter (each written anew with the "&" escaped)',
    'A [![v](https://i.io/v.svg?c=a&label=)](https://n.com/?a&b)\n\nSee [xy](<https://e.com/?a=1&b=2> "t&amp;u") z.\n', (e) => { e.select(e.at('A ', 2), e.at('A ', 2) + 1); e.call('applyFormat', 'bold'); e.select(e.at('xy', 1), e.at('z.', 1)); e.call('applyFormat', 'italic'); },
    'A [**![v](https://i.io/v.svg?c=a&label=)**](https://n.com/?a&b)\n\nSee [x*y*](<https://e.com/?a=1&b=2> "t&amp;u")*&#x20;z*.\n'],
  ['a table cut and pasted on a new line in a quote (every row was padded anew)',
    '> Quote.\n\n| a | b |\n|---|---|\n| 1 | [x][y] |\n\nAfter.\n\n[y]: u\n', (e) => { e.select(e.at('a'), e.at('After.')); e.cut(); e.caret('Quote.', 6); e.press('Enter'); e.pasteCut(); },
    '> Quote.\n>\n> | a | b |\n> |---|---|\n> | 1 | [x][y] |\n\nAfter.\n\n[y]: u\n'],
  ['a deletion from a quote into a table\'s cell taken back, then a cell of that row edited (the table, given back without what held its rows, was padded anew)',
    '> Intro.\n\n| Type      | D |\n| :-------: | - |\n| x | y |\n| `true`  | Add a b. |\n', (e) => { e.select(e.at('tro'), e.at('a b')); e.press('Backspace'); e.call('undo'); e.select(e.at('true', 3), e.at('true', 4)); e.call('applyFormat', 'code'); },
    '> Intro.\n\n| Type      | D |\n| :-------: | - |\n| x | y |\n| `tru`e  | Add a b. |\n'],
  ['a heading underlined put in a tight list right after a paragraph (the underline would take the paragraph in: it was written with "##")',
    'Two here.\n\nTitle\n-----\n\nAdded.\n', (e) => { e.select(e.at('Two'), e.at('Added')); e.call('toggleList', 'ordered_list'); },
    '1. Two here.\n   <!-- -->\n   Title\n   -----\n2. Added.\n'],
];

test('what an edit did not change is written as it was', async (t) => {
  for (const [fault, markdown, edit, written] of untouched) {
    await t.test(fault, () => {
      page.call('setMarkdown', markdown, '/tmp/written-as-shown.md', null);
      edit(editor());
      const text = page.call('getMarkdown');
      assert.equal(readBackFault(run.view.state.doc, run.doc.parse(text).doc, text, readWhole(run.doc, text)), null);
      assert.equal(text, written);
    });
  }
});

test('what an edit leaves is written so that it reads back as shown', async (t) => {
  for (const [fault, markdown, edit, written] of rows) {
    await t.test(fault, () => {
      page.call('setMarkdown', markdown, '/tmp/written-as-shown.md', null);
      edit(editor());
      const text = page.call('getMarkdown');
      assert.equal(readBackFault(run.view.state.doc, run.doc.parse(text).doc, text, readWhole(run.doc, text)), null);
      assert.equal(text, written);
    });
  }
});

// A block of HTML that only a blank line ends, followed by another block in
// the item of a list shown tight: no Markdown holds both. Written on the next
// line, the heading was more of the HTML; set apart by a blank line, it stays
// a heading and the list reads loose, which is the fault that remains.
test('a block of HTML that only a blank line ends, then a heading, in an item of a tight list', async (t) => {
  page.call('setMarkdown', '<p align="center">\n  <img src="x">\n</p>\n\n# Q\n\nText.\n', '/tmp/written-as-shown.md', null);
  const e = editor();
  e.press('a', { ctrlKey: true });
  e.call('toggleList', 'bullet_list');
  const text = page.call('getMarkdown');
  assert.equal(text, '* <p align="center">\n    <img src="x">\n  </p>\n\n  # Q\n* Text.\n');
  await t.test('it reads back as the tight list shown', { todo: 'no Markdown ends such HTML but a blank line, which makes the list loose' }, () => {
    assert.equal(readBackFault(run.view.state.doc, run.doc.parse(text).doc, text, readWhole(run.doc, text)), null);
  });
});

// A selection from one item's text into an item of a later list deleted: the
// later list's items after it go into the first list. Items of one list may
// stand at other indentations, so their lines could be kept as they were;
// they are written with the first list's indentation, which is the fault
// that remains.
test('items of a later list taken into an earlier one by a deletion', async (t) => {
  page.call('setMarkdown', '## A\n  * one two\n  * three\n\n## B\n\n * four five\n * six\n', '/tmp/written-as-shown.md', null);
  const e = editor();
  e.select(e.at('one', 4), e.at('four', 5));
  e.press('Backspace');
  const text = page.call('getMarkdown');
  assert.equal(readBackFault(run.view.state.doc, run.doc.parse(text).doc, text, readWhole(run.doc, text)), null);
  await t.test('their untouched lines are written as they were', { todo: 'the items taken in are indented as the first list\'s' }, () => {
    assert.equal(text, '## A\n  * one five\n * six\n');
  });
});
