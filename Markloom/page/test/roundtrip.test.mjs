// Edits made through real editor transactions change only what was edited:
// untouched text keeps its bytes, and the document renders the same apart
// from the edit (checked over the CommonMark spec examples and real-world
// documents).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, waitFor } from './support/page.mjs';
import { corpus, editEachBlock, renderingDifferences, changeBlockLists, packageDocuments } from './support/roundtrip.mjs';
import { readFileSync, readdirSync } from 'node:fs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const view = () => page.win.Markloom.controller.doc.view;

// The document range of the first occurrence of `needle` in a text node.
function find(needle) {
  let range = null;
  view().state.doc.descendants((node, pos) => {
    if (range || !node.isText) return !range;
    const i = node.text.indexOf(needle);
    if (i >= 0) range = { from: pos + i, to: pos + i + needle.length };
    return false;
  });
  assert.ok(range, `text ${needle} found`);
  return range;
}

function press(key, modifiers = {}) {
  const event = new page.win.KeyboardEvent('keydown', { key, bubbles: true, ...modifiers });
  assert.ok(view().someProp('handleKeyDown', (f) => f(view(), event)), `${key} handled`);
}

// The clipboard the page's cut, copy and paste events share, as the engine's.
const clipboard = new Map();
function clipboardEvent(type) {
  const event = new page.win.Event(type, { bubbles: true, cancelable: true });
  const data = {
    get types() { return [...clipboard.keys()]; },
    setData: (kind, value) => clipboard.set(kind, value),
    getData: (kind) => clipboard.get(kind) ?? '',
    clearData: () => clipboard.clear(),
  };
  Object.defineProperty(event, 'clipboardData', { value: data });
  view().dom.dispatchEvent(event);
}

// A drag from `source` (a DOM node of the editor) and its drop at document
// position `target`, with the selection as it is, as the engine sends them
// (there is no layout here: the positions under the pointer are given).
function dragAndDrop(source, at, target) {
  const data = new Map();
  const dataTransfer = { files: [], setData: (k, v) => data.set(k, v), getData: (k) => data.get(k) ?? '', clearData: () => data.clear(), effectAllowed: '' };
  const event = (type) => {
    const e = new page.win.Event(type, { bubbles: true, cancelable: true });
    Object.defineProperty(e, 'dataTransfer', { value: dataTransfer });
    return e;
  };
  const under = view().posAtCoords;
  let pointer = at;
  view().posAtCoords = () => ({ pos: pointer, inside: -1 });
  try {
    source.dispatchEvent(event('dragstart'));
    pointer = target;
    view().dom.dispatchEvent(event('drop'));
  } finally {
    view().posAtCoords = under;
  }
}

// Each step is one user action.
const steps = {
  replace: (needle, text) => {
    const { from, to } = find(needle);
    view().dispatch(view().state.tr.insertText(text, from, to));
  },
  // Caret after `needle`, then a key.
  keyAfter: (needle, key) => {
    page.win.Markloom.controller.doc.selectRange(find(needle).to);
    press(key);
  },
  typeHere: (text) => view().dispatch(view().state.tr.insertText(text)),
  typeAt: (pos, text) => view().dispatch(view().state.tr.insertText(text, pos)),
  format: (needle, mark) => {
    const { from, to } = find(needle);
    page.win.Markloom.controller.doc.selectRange(from, to);
    page.call('applyFormat', mark);
  },
  toggleTask: (needle) => {
    const $pos = view().state.doc.resolve(find(needle).from);
    for (let d = $pos.depth; d > 0; d--) {
      const node = $pos.node(d);
      if (node.type.name !== 'list_item') continue;
      view().dispatch(view().state.tr.setNodeMarkup($pos.before(d), null, { ...node.attrs, checked: !node.attrs.checked }));
      return;
    }
    assert.fail(`${needle} is in no task`);
  },
  deleteBlock: (needle) => {
    const $pos = view().state.doc.resolve(find(needle).from);
    view().dispatch(view().state.tr.delete($pos.before(1), $pos.after(1)));
  },
  setAttrs: (needle, attrs) => {
    const $pos = view().state.doc.resolve(find(needle).from);
    view().dispatch(view().state.tr.setNodeMarkup($pos.before(), null, { ...$pos.parent.attrs, ...attrs }));
  },
  // Backspace at the start of the paragraph after the one holding `needle`.
  joinNext: (needle) => {
    const $pos = view().state.doc.resolve(find(needle).from);
    page.win.Markloom.controller.doc.selectRange($pos.after(1) + 1);
    press('Backspace');
  },
  // Shift+Enter after `needle`.
  breakAfter: (needle) => {
    page.win.Markloom.controller.doc.selectRange(find(needle).to);
    press('Enter', { shiftKey: true });
  },
  deleteBreak: () => {
    let at = null;
    view().state.doc.descendants((node, pos) => {
      if (node.type.name === 'hardbreak') at ??= pos;
    });
    view().dispatch(view().state.tr.delete(at, at + 1));
  },
  // Ctrl+X on the text from the start of `first` to the start of `next`.
  cut: (first, next) => {
    page.win.Markloom.controller.doc.selectRange(find(first).from, find(next).from);
    clipboardEvent('cut');
  },
  // Ctrl+X on the text from the start of `first` to the end of `last`.
  cutText: (first, last) => {
    page.win.Markloom.controller.doc.selectRange(find(first).from, find(last).to);
    clipboardEvent('cut');
  },
  // Return after `needle`, then Ctrl+V.
  pasteAfter: (needle) => {
    page.win.Markloom.controller.doc.selectRange(find(needle).to);
    press('Enter');
    clipboardEvent('paste');
  },
  // Ctrl+V of what a browser copies, right before `needle`.
  pasteBefore: (needle, html, text) => {
    page.win.Markloom.controller.doc.selectRange(find(needle).from);
    clipboard.clear();
    clipboard.set('text/html', html);
    clipboard.set('text/plain', text);
    clipboardEvent('paste');
  },
  // The text from the start of `first` to the end of `last` selected and
  // dragged to the end of `target`.
  drag: (first, last, target) => {
    page.win.Markloom.controller.doc.selectRange(find(first).from, find(last).to);
    dragAndDrop(view().dom, find(first).from, find(target).to);
  },
  // The picture, wiki embed or other draggable node `index` of the note
  // dragged to the end of `target`.
  dragNode: (index, target) => {
    const nodes = [];
    view().state.doc.descendants((node, pos) => {
      if (node.type.spec.draggable) nodes.push(pos);
    });
    dragAndDrop(view().nodeDOM(nodes[index]), nodes[index], find(target).to);
  },
  undo: () => page.call('undo'),
  // The caret after `needle` (or the text from `needle` to the end of `last` selected), then a command of the menus.
  command: (needle, method, ...args) => {
    page.win.Markloom.controller.doc.selectRange(find(needle).to);
    page.call(method, ...args);
  },
  commandOver: (needle, last, method, ...args) => {
    page.win.Markloom.controller.doc.selectRange(find(needle).from, find(last).to);
    page.call(method, ...args);
  },
  appendBlock: (markdown) => {
    const { doc } = page.win.Markloom.controller.doc.parse(markdown);
    view().dispatch(view().state.tr.insert(view().state.doc.content.size, doc.content));
  },
};

function run(input, actions) {
  page.call('setMarkdown', input, '/tmp/doc.md', null);
  for (const [name, ...args] of actions) steps[name](...args);
  return page.call('getMarkdown');
}

test('edited blocks keep the source around the edit', () => {
  const rows = [
    // [input, actions, expected]
    ['See [foo].\n\n> [foo]: /url\n> quote\n', [['replace', 'quote', 'quoted']], 'See [foo].\n\n> [foo]: /url\n> quoted\n'],
    ['See [](./a.md) here\n', [['replace', 'here', 'there']], 'See [](./a.md) there\n'],
    ['Changes:\n\n * Node v4 support:\n   * Added CESU-8 decoding\n', [['replace', 'Added', 'Add']], 'Changes:\n\n * Node v4 support:\n   * Add CESU-8 decoding\n'],
    ['  - foo\n\n    bar\n', [['replace', 'foo', 'fox']], '  - fox\n\n    bar\n'],
    ['- a\n\n    ```\n    x  y\n     z\n    ```\n', [['replace', 'x', 'w']], '- a\n\n    ```\n    w  y\n     z\n    ```\n'],
    ['- ```\n  code\n  ```\n- item\n', [['replace', 'item', 'items']], '- ```\n  code\n  ```\n- items\n'],
    ['- - foo\n- bar\n', [['replace', 'bar', 'baz']], '- - foo\n- baz\n'],
    ['> bar\n>\nbaz\n', [['replace', 'bar', 'bAr']], '> bAr\n>\nbaz\n'],
    ['> lazy\ncontinuation\n', [['replace', 'lazy', 'eager']], '> eager\ncontinuation\n'],
    ['* foo\n- bar\n', [['replace', 'foo', 'fo']], '* fo\n- bar\n'],
    ['*foo **bar *baz* bim** bop*\n', [['replace', 'bop', 'bap']], '*foo **bar *baz* bim** bap*\n'],
    ['*foo **bar *baz* bim** bop*\n', [['replace', 'baz', 'buzz']], '*foo **bar *buzz* bim** bop*\n'],
    ['[*x*](u) y\n', [['replace', 'y', 'z']], '[*x*](u) z\n'],
    ['foo&#10;&#10;bar\n', [['replace', 'bar', 'baz']], 'foo&#10;&#10;baz\n'],
    ['&copy; 2024 \\*not emphasis\\* AT&amp;T\n', [['replace', '2024', '2025']], '&copy; 2025 \\*not emphasis\\* AT&amp;T\n'],
    ['<br>\n\nfoo\n', [['replace', 'foo', 'fo']], '<br>\n\nfo\n'],
    ['a\r\nb\r\n\r\nc\r\n', [['replace', 'c', 'd']], 'a\r\nb\r\n\r\nd\r\n'],
    ['a\r\nb\r\n\r\nc\r\n', [['keyAfter', 'b', 'Enter'], ['typeHere', 'x']], 'a\r\nb\r\n\r\nx\r\n\r\nc\r\n'],
    ['---\ntitle: x\n---\n\nfoo\n', [['replace', 'foo', 'fo']], '---\ntitle: x\n---\n\nfo\n'],
    ['---\ntitle: x\n---\n\nfoo\n', [['replace', 'title', 'name']], '---\nname: x\n---\n\nfoo\n'],
    ['[foo] and [bar][] here\n\n[foo]: /f\n[bar]: /b\n', [['replace', 'foo', 'food'], ['replace', 'bar', 'bars']], '[food][foo] and [bars][bar] here\n\n[foo]: /f\n[bar]: /b\n'],
    ['Text `code` end\n', [['replace', 'od', 'o*d']], 'Text `co*de` end\n'],
    ['Plain text\n', [['replace', 'text', '*not* [a](link) <b> $x$']], 'Plain \\*not\\* \\[a\\](link) \\<b> \\$x\\$\n'],
    ['| a | b |\n|---|:-:|\n| 1 | 2 |\n', [['replace', '2', 'x|y']], '| a | b |\n|---|:-:|\n| 1 | x\\|y |\n'],
    ['```js\nlet a;\nlet b;\n```\n', [['keyAfter', 'a;', 'Enter'], ['typeHere', 'let c;']], '```js\nlet a;\nlet c;\nlet b;\n```\n'],
    ['> ```\n> one\n> ```\n', [['keyAfter', 'one', 'Enter'], ['typeHere', 'two']], '> ```\n> one\n> two\n> ```\n'],
    ['See [[Note|Alias]] and ![[p.png|300]] here\n', [['replace', 'here', 'there']], 'See [[Note|Alias]] and ![[p.png|300]] there\n'],
    ['[[Note]] first\n', [['typeAt', 1, 'x ']], 'x [[Note]] first\n'],
    ['Hi\\![[x]] *ok*\n', [['replace', 'ok', 'fine']], 'Hi\\![[x]] *fine*\n'],
    ['| a |\n|---|\n| [[b]] d |\n', [['replace', 'd', 'e']], '| a |\n|---|\n| [[b]] e |\n'],
  ];
  for (const [input, actions, expected] of rows) {
    assert.equal(run(input, actions), expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
});

test('blocks added inside lists and quotes take the markers around them', () => {
  const rows = [
    ['- a\n- b\n\nafter\n', [['keyAfter', 'b', 'Enter'], ['typeHere', 'c']], '- a\n- b\n- c\n\nafter\n'],
    ['+ a\n\n+ b\n', [['keyAfter', 'b', 'Enter'], ['typeHere', 'c']], '+ a\n\n+ b\n\n+ c\n'],
    ['1) a\n2) b\n', [['keyAfter', 'a', 'Enter'], ['typeHere', 'x']], '1) a\n2) x\n2) b\n'],
    ['> - a\n>   - b\n', [['keyAfter', 'b', 'Enter'], ['typeHere', 'c']], '> - a\n>   - b\n>   - c\n'],
    ['- [ ] a\n- [x] b\n', [['toggleTask', 'a'], ['toggleTask', 'b']], '- [x] a\n- [ ] b\n'],
    ['> one\n>\n> two\n', [['keyAfter', 'one', 'Enter'], ['typeHere', 'new']], '> one\n>\n> new\n>\n> two\n'],
    // An empty paragraph cannot be written: the quote stays as it was.
    ['> a\n', [['keyAfter', 'a', 'Enter']], '> a\n'],
    // The paragraph after the list stays out of the item that now has text.
    ['-\n\n  foo\n', [['typeAt', 3, 'a']], '- a\n\nfoo\n'],
  ];
  for (const [input, actions, expected] of rows) {
    assert.equal(run(input, actions), expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
});

test('changed formatting rewrites only its block and keeps the meaning of the rest', () => {
  const rows = [
    ['- *a* b\n- c\n', [['format', 'b', 'bold']], '- *a* **b**\n- c\n'],
    ['[foo bar](u)\n', [['format', 'foo', 'bold']], '[**foo** bar](u)\n'],
    ['```\r\na\r\nb\r\n```\r\n', [['setAttrs', 'a', { language: 'js' }]], '```js\r\na\r\nb\r\n```\r\n'],
    ['# T\n\n* a\n', [['appendBlock', '- b\n']], '# T\n\n* a\n\n- b\n'],
    ['- a\n', [['appendBlock', '* b\n']], '- a\n\n* b\n'],
    // Written anew: wiki links as written, a "!" before one escaped.
    ['a\n', [['appendBlock', 'wow\\![[x|y]] ![[p.png|300]]\n']], 'a\n\nwow\\![[x|y]] ![[p.png|300]]\n'],
  ];
  for (const [input, actions, expected] of rows) {
    const out = run(input, actions);
    assert.equal(out, expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
});

test('definitions are kept when the blocks around them change', () => {
  const rows = [
    ['a\n\n[x]: /u\n\nb [x]\n', [['deleteBlock', 'a']], '[x]: /u\n\nb [x]\n'],
    ['> [x]: /u\n> quote\n\nb [x]\n', [['deleteBlock', 'quote']], '[x]: /u\n\nb [x]\n'],
    // The definition after the last block stays when that block is split.
    ['[foo] bar\n\n[foo]: /url\n', [['keyAfter', 'fo', 'Enter']], '[fo][foo]\n\n[foo]: /url\n\n[o](/url) bar\n'],
  ];
  for (const [input, actions, expected] of rows) {
    const out = run(input, actions);
    assert.deepEqual(renderingDifferences(out, expected), [], `${JSON.stringify(input)} -> ${JSON.stringify(out)}`);
  }
});

test('what the user did not touch stays as written, whatever is inserted, edited or deleted around it', () => {
  const rows = [
    // [input, actions, expected]
    // Definitions at the end stay there when the last paragraph is written on and one is put in above it.
    ['# T\n\nFirst paragraph.\n\nLast paragraph here.\n\n[d]: https://e.com/d\n[e]: https://e.com/e\n',
      [['replace', 'here.', 'here. More'], ['keyAfter', 'First paragraph.', 'Enter'], ['typeHere', 'Middle para.']],
      '# T\n\nFirst paragraph.\n\nMiddle para.\n\nLast paragraph here. More\n\n[d]: https://e.com/d\n[e]: https://e.com/e\n'],
    // A space typed at the end of a line of references: they stay references.
    ['[MIT][license] © [Titus Wormer][author]\n\n[license]: license\n[author]: https://wooorm.com\n',
      [['typeAt', 19, ' ']],
      '[MIT][license] © [Titus Wormer][author] \n\n[license]: license\n[author]: https://wooorm.com\n'],
    // ... and at the end of a line ending in a space, which is no text.
    ['First words here. \n\nNext.\n', [['typeAt', 18, ' More']], 'First words here. More \n\nNext.\n'],
    // A paragraph split and joined keeps its references, hard breaks and escapes.
    ['See [a][r] and *this*  \nline \\*two\\* here [b][].\n\n[r]: /r\n[b]: /b\n',
      [['keyAfter', 'line', 'Enter']],
      'See [a][r] and *this*  \nline\n\n&#x20;\\*two\\* here [b][].\n\n[r]: /r\n[b]: /b\n'],
    ['One [a][r]  \nbreak.\n\nTwo [b][] *x*.\n\n[r]: /r\n[b]: /b\n', [['joinNext', 'break.']],
      'One [a][r]  \nbreak.Two [b][] *x*.\n\n[r]: /r\n[b]: /b\n'],
    // A definition between two paragraphs joined follows the joined one, once, as written.
    ['Hi.\n\n[d]: /d\n\nA much longer paragraph [d] here.\n', [['joinNext', 'Hi.']], 'Hi.A much longer paragraph [d] here.\n\n[d]: /d\n'],
    // A block that ends itself keeps its single line end before whatever follows it now.
    ['## Docs\nRead on.\n\n```\ncode\n```\nOne.\n\nTwo.\n', [['deleteBlock', 'Read'], ['deleteBlock', 'One.']], '## Docs\n```\ncode\n```\nTwo.\n'],
    // Text typed at the start of a block keeps its space.
    ['Some words.\n', [['typeAt', 1, ' ']], '&#x20;Some words.\n'],
  ];
  for (const [input, actions, expected] of rows) {
    assert.equal(run(input, actions), expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
});

test('what followed a deleted block stays, written so that it means what it meant', () => {
  const rows = [
    // [input, actions, expected]
    // The last paragraph before definitions: they stay definitions, not text of the paragraph before.
    ['# T\n\nSee [the docs][d].\n\nLast paragraph.\n\n[d]: https://e.com/d\n', [['deleteBlock', 'Last']],
      '# T\n\nSee [the docs][d].\n\n[d]: https://e.com/d\n'],
    // ... and Undo gives the file back as it was.
    ['# T\n\nSee [the docs][d].\n\nLast paragraph.\n\n[d]: https://e.com/d\n', [['deleteBlock', 'Last'], ['undo']],
      '# T\n\nSee [the docs][d].\n\nLast paragraph.\n\n[d]: https://e.com/d\n'],
    // Two lists of the same kind stay two lists.
    ['- a\n- b\n\nMiddle.\n\n- c\n- d\n', [['deleteBlock', 'Middle']], '- a\n- b\n\n<!-- -->\n\n- c\n- d\n'],
    ['1. a\n\nMiddle.\n\n1. c\n', [['deleteBlock', 'Middle']], '1. a\n\n<!-- -->\n\n1. c\n'],
    // Lists written with other markers need nothing between them.
    ['- a\n\nMiddle.\n\n* c\n', [['deleteBlock', 'Middle']], '- a\n\n* c\n'],
  ];
  for (const [input, actions, expected] of rows) {
    assert.equal(run(input, actions), expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
});

test('what the user did not change in an edited block keeps its spelling, however the block was edited', () => {
  const rows = [
    // [input, actions, expected]
    // A paragraph's first and last words changed, then one put in before it.
    ['# T\n\nFirst paragraph.\n\nSee [the docs][d] for more.\n\n[d]: https://e.com/d\n',
      [['replace', 'See', 'Read'], ['replace', 'more.', 'details.'], ['keyAfter', 'First paragraph.', 'Enter'], ['typeHere', 'Middle para.']],
      '# T\n\nFirst paragraph.\n\nMiddle para.\n\nRead [the docs][d] for details.\n\n[d]: https://e.com/d\n'],
    ['[MIT][license] © word\n\n[license]: license\n', [['format', 'word', 'bold']], '[MIT][license] © **word**\n\n[license]: license\n'],
    ['See [the docs][d], [a link](/a) and [more][] here.\n\n[d]: /d\n[more]: /m\n', [['format', 'docs', 'bold'], ['format', 'link', 'italic'], ['format', 'ore', 'bold']],
      'See [the **docs**][d], [a *link*](/a) and [m**ore**][more] here.\n\n[d]: /d\n[more]: /m\n'],
    ['One [a][r]  \nbreak here.\n\n[r]: /r\n', [['deleteBreak']], 'One [a][r]break here.\n\n[r]: /r\n'],
    ['See [MIT][license] and more.\n\n[license]: /l\n', [['breakAfter', 'and']], 'See [MIT][license] and\\\n&#x20;more.\n\n[license]: /l\n'],
    ['See [MIT][license] and more.\n\n[license]: /l\n', [['pasteBefore', 'more', '<a href="https://x.com/">x</a>', 'x']],
      'See [MIT][license] and [x](https://x.com/)more.\n\n[license]: /l\n'],
    // A paragraph moved by cut and paste; the definitions stay where they were.
    ['# T\n\nMoved [MIT][license] here.\n\nOther text.\n\n[license]: /l\n', [['cut', 'Moved', 'Other'], ['pasteAfter', 'Other text.']],
      '# T\n\nOther text.\n\n[license]: /l\n\nMoved [MIT][license] here.\n'],
    // Moved by drag and drop: a paragraph's text, words and a picture.
    ['# T\n\nMoved [MIT][license] here.\n\nOther text.\n\n[license]: /l\n', [['drag', 'Moved', 'here.', 'Other text.']],
      '# T\n\nOther text.Moved [MIT][license] here.\n\n[license]: /l\n'],
    ['# T\n\nMoved [MIT][license] here and *there*.\n\nOther text.\n\n[license]: /l\n', [['drag', 'MIT', 'there', 'Other']],
      '# T\n\nMoved .\n\nOther[MIT][license] here and *there* text.\n\n[license]: /l\n'],
    ['# T\n\nSee ![a pic][p] here.\n\nOther text.\n\n[p]: pic.png\n', [['dragNode', 0, 'Other']], '# T\n\nSee  here.\n\nOther![a pic][p] text.\n\n[p]: pic.png\n'],
    // One item of a list edited: only that item is written again.
    ['*   one\n*   two\n    continued\n*   three\n\nAfter.\n', [['replace', 'two', '2']], '*   one\n*   2\n    continued\n*   three\n\nAfter.\n'],
    ['1.  one\n\n2.  two\n    more\n\n3.  three\n', [['replace', 'more', 'less'], ['format', 'one', 'italic']], '1.  *one*\n\n2.  two\n    less\n\n3.  three\n'],
  ];
  for (const [input, actions, expected] of rows) {
    assert.equal(run(input, actions), expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
});

test('a block whose kind changes keeps the spelling of what the user did not change in it', async (t) => {
  const definition = '\n\n[license]: https://e.com/l\n';
  const text = 'See [MIT][license] now &amp; *then*.';
  const rows = [
    // [input, actions, expected]
    [text, [['command', 'now', 'toggleBlockquote']], `> ${text}`],
    [text, [['command', 'now', 'toggleList', 'bullet_list']], `* ${text}`],
    [text, [['command', 'now', 'toggleList', 'task_list']], `* [ ] ${text}`],
    [text, [['command', 'now', 'toggleList', 'ordered_list']], `1. ${text}`],
    [text, [['command', 'now', 'insertHeading', 2]], `## ${text}`],
    [`### ${text}`, [['command', 'now', 'setBlockTypeParagraph']], text],
    [`> ${text}\n> more`, [['command', 'now', 'toggleBlockquote']], `${text}\nmore`],
    [`- ${text}\n- two`, [['command', 'now', 'toggleList', 'bullet_list']], `${text}\n\n- two`],
    [`- ${text}\n- two &amp; [x][license]`, [['command', 'now', 'toggleList', 'ordered_list']], `1. ${text}\n2. two &amp; [x][license]`],
    [`1) ${text}\n2) two`, [['command', 'now', 'toggleList', 'bullet_list']], `* ${text}\n* two`],
    [`- [x] ${text}\n- [ ] two`, [['command', 'now', 'toggleList', 'bullet_list']], `- ${text}\n- two`],
    // Two paragraphs and a list, wrapped at once: the list keeps its marker.
    [`${text}\n\n- [one][license]\n- two`, [['commandOver', 'See', 'two', 'toggleBlockquote']], `> ${text}\n>\n> - [one][license]\n> - two`],
    // A task in it emptied after (its empty line is written with white space, which reads back as no text).
    [`${text}\n\n- [ ] Buy milk\n  - [ ] Oat`, [['commandOver', 'See', 'Oat', 'toggleBlockquote'], ['replace', 'Buy milk', '']],
      `> ${text}\n>\n> - [ ] &#x20;\n>   - [ ] Oat`],
    // Typed into as it is wrapped: the rest keeps its spelling.
    [text, [['replace', 'now', 'later'], ['command', 'later', 'toggleBlockquote']], `> ${text.replace('now', 'later')}`],
    // A paragraph's text moved by cut and paste into a quote.
    [`${text}\n\n> Quote.`, [['cutText', 'See', '.'], ['pasteAfter', 'Quote.']], `> Quote.\n>\n> ${text}`],
  ];
  for (const [input, actions, expected] of rows) {
    await t.test(`${JSON.stringify(input)} ${JSON.stringify(actions)}`, () => assert.equal(run(input + definition, actions), expected + definition));
  }
});

test('a command over a whole long note, made of hundreds of steps, keeps the spelling of every block', async (t) => {
  const lines = Array.from({ length: 400 }, (_, i) => `Item ${i} [a][d] &amp; *b*.`);
  const definition = '\n\n[d]: https://e.com/d\n';
  const rows = [
    // [command, its arguments, the note's blocks joined, each block's text made from a line]
    ['toggleList', ['bullet_list'], '\n', (line) => `* ${line}`],
    ['insertHeading', [1], '\n\n', (line) => `# ${line}`],
  ];
  for (const [method, args, joint, block] of rows) {
    await t.test(method, async () => {
      page.call('setMarkdown', lines.join('\n\n') + definition, '/tmp/doc.md', null);
      await waitFor(() => !page.win.Markloom.controller.doc.loading);
      press('a', { ctrlKey: true });
      page.call(method, ...args);
      assert.equal(page.call('getMarkdown'), lines.map(block).join(joint) + definition);
    });
  }
});

test('a note with a task emptied of its text is still written, the rest as it was', () => {
  // (Writing it made the page answer no text at all, and every save failed.)
  const out = run('Before.\n\n- [ ] x\n\nAfter.\n', [['replace', 'x', '']]);
  assert.equal(typeof out, 'string');
  assert.ok(out.startsWith('Before.\n\n- [ ]') && out.endsWith('\n\nAfter.\n'), JSON.stringify(out));
});

test('a cut that takes an emptied task puts its text on the clipboard and takes it out of the note', () => {
  // (Writing the clipboard's text failed on the empty task, and the cut did nothing.)
  clipboard.clear();
  const out = run('Before.\n\n- [ ] x\n- [ ] b\n\nAfter.\n', [['replace', 'x', ''], ['cut', 'Before', 'After']]);
  assert.equal(out, 'After.\n');
  assert.equal(clipboard.get('text/plain'), 'Before.\n\n* [ ] &#x20;\n* [ ] b\n');
});

test('every way a list of blocks changes keeps the rest of real READMEs and changelogs byte for byte', () => {
  const folder = new URL('./fixtures/documents/', import.meta.url);
  const documents = [
    ...readdirSync(folder).sort().map((file) => ({ name: file, text: readFileSync(new URL(file, folder), 'utf8') })),
    ...packageDocuments(),
  ];
  const failures = [];
  const counts = {};
  // A few paragraphs of each: the first, one in the middle and the last.
  const pick = (all) => [...new Set([all[0], all[Math.floor(all.length / 2)], all[all.length - 1]])].filter((i) => i !== undefined);
  // (A long document is still being read in pieces: only the joined block is
  // compared, and not by the markers its spans are written with.)
  const shape = (node) => JSON.stringify(node?.toJSON(), (key, value) => (key === 'marker' ? undefined : value));
  const joinReadsAs = (markdown, shown, at) => shape(page.win.Markloom.controller.doc.parse(markdown).doc.maybeChild(at - 1)) === shape(shown.child(at - 1));
  for (const { name, text } of documents) {
    for (const { change, at, out, expected, shown } of changeBlockLists(page, text, pick)) {
      counts[change] = (counts[change] ?? 0) + 1;
      if (out === expected) continue;
      // Two texts put together can read otherwise than the joined paragraph
      // (emphasis closed right before a letter no longer closes): then what
      // is written must read as shown.
      if (change === 'join' && !joinReadsAs(expected, shown, at) && joinReadsAs(out, shown, at)) continue;
      let d = 0;
      while (out?.[d] === expected[d]) d++;
      failures.push(`${name}, ${change} at block ${at}: ${JSON.stringify(out?.slice(Math.max(0, d - 40), d + 40))} for ${JSON.stringify(expected.slice(Math.max(0, d - 40), d + 40))}`);
    }
  }
  assert.ok(documents.length > 50, `${documents.length} documents`);
  for (const change of ['edit', 'insert', 'edit, then insert', 'delete', 'split', 'join']) assert.ok(counts[change] > 50, `${counts[change]} ${change}`);
  assert.deepEqual(failures, []);
});

test('an edit in any block of the corpus keeps the rest of the document and its meaning', () => {
  const failures = [];
  let edits = 0;
  for (const { name, text } of corpus()) {
    for (const result of editEachBlock(page, text)) {
      edits++;
      const crlfMixed = /\r\n/.test(text) && /(^|[^\r])\n/.test(result.out ?? '');
      if (result.differences.length || !result.othersKept || crlfMixed) {
        failures.push(`${name}, block ${result.index}: ${[...result.differences, result.othersKept ? '' : 'other blocks changed', crlfMixed ? 'mixed line endings' : ''].filter(Boolean).join(', ')}`);
      }
    }
  }
  assert.ok(edits > 700, `${edits} edits`);
  assert.deepEqual(failures, []);
});

test('a byte order mark is kept and every edit after it lands where it was made', async () => {
  const bom = '\uFEFF';
  const rows = [
    // [input, actions, expected]
    [`${bom}# Bom only\n\nFirst para.\n\nEDIT HERE.\n\nTail para.\n`, [['replace', 'EDIT HERE.', 'EDIT HERE. X'], ['replace', 'Tail', 'Last']], `${bom}# Bom only\n\nFirst para.\n\nEDIT HERE. X\n\nLast para.\n`],
    [`${bom}# Bom\r\n\r\nFirst.\r\n\r\nEDIT HERE.\r\n`, [['replace', 'EDIT', 'EDITED'], ['keyAfter', 'First.', 'Enter'], ['typeHere', 'new']], `${bom}# Bom\r\n\r\nFirst.\r\n\r\nnew\r\n\r\nEDITED HERE.\r\n`],
    [`${bom}# Mixed\r\n\r\nOne.\n\nTwo.\r\n`, [['replace', 'Two', 'Second']], `${bom}# Mixed\r\n\r\nOne.\n\nSecond.\r\n`],
    // The first block itself: edited, then removed.
    [`${bom}# Title\n\nBody.\n`, [['replace', 'Title', 'Heading']], `${bom}# Heading\n\nBody.\n`],
    [`${bom}First.\n\nSecond.\n`, [['deleteBlock', 'First']], `${bom}Second.\n`],
    [`${bom}---\ntitle: x\n---\n\nfoo\n`, [['replace', 'foo', 'bar']], `${bom}---\ntitle: x\n---\n\nbar\n`],
    [bom, [['typeAt', 1, 'x']], `${bom}x`],
  ];
  for (const [input, actions, expected] of rows) {
    assert.equal(run(input, actions), expected, `${JSON.stringify(input)} ${JSON.stringify(actions)}`);
  }
  // A long document is read in pieces: only the first starts with the mark.
  const { waitFor } = await import('./support/page.mjs');
  const body = Array.from({ length: 400 }, (_, i) => `Paragraph ${i} of the long text.`).join('\r\n\r\n');
  const long = `${bom}# Long\r\n\r\n${body}\r\n`;
  page.call('setMarkdown', long, '/tmp/long.md', null);
  await waitFor(() => !page.win.Markloom.controller.doc.loading);
  assert.equal(page.call('getMarkdown'), long);
  steps.replace('Paragraph 0 of', 'Paragraph zero of');
  steps.replace('Paragraph 399 of', 'Paragraph last of');
  assert.equal(page.call('getMarkdown'), long.replace('Paragraph 0 of', 'Paragraph zero of').replace('Paragraph 399 of', 'Paragraph last of'));
});

// Each row: the text shown, the caret after the first `caret` in it, the text that replaces
// it, and what "X" typed then makes of it.
test('a caret is carried through a replaced text into the block it was in', () => {
  const rows = [
    ['a change before its block', '# T\n\nOne.\n\nTwo.\n', 'Two.', '# Title\n\nOne.\n\nTwo.\n', '# Title\n\nOne.\n\nTwo.X\n'],
    ['the words after it gone', '# A\n\nalpha. SAVEDWORD\n', 'SAVEDWORD', '# A\n\nalpha.\n', '# A\n\nalpha.X\n'],
    ['its block changed, one appended after it', '# A\n\nFirst.\n\nSecond word\n', 'word', '# A\n\nFirst.\n\nSecond\n\nAppended.\n', '# A\n\nFirst.\n\nSecondX\n\nAppended.\n'],
    ['its block changed, one inserted before it', '# A\n\nOne.\n\nMine typed\n', 'typed', '# A\n\nOne.\n\nInserted.\n\nMine\n', '# A\n\nOne.\n\nInserted.\n\nMineX\n'],
    ['the words after it changed', 'Keep this and that.\n', 'Keep this', 'Keep this and those.\n', 'Keep thisX and those.\n'],
    ['the words before it changed', 'Old start, then the rest.\n', 'start,', 'New start, then the rest.\n', 'New start,X then the rest.\n'],
    ['the words around it changed', 'One two three.\n', 'One two', 'One 2 3.\n', 'One 2 3X.\n'],
    ['its block gone', '# A\n\nOne.\n\nGone here\n\nThree.\n', 'Gone here', '# A\n\nOne.\n\nThree.\n', '# A\n\nOne.X\n\nThree.\n'],
    ['every block replaced', 'One.\n\nTwo.\n', 'Two.', 'Uno.\n\nDos.\n', 'Uno.\n\nDos.X\n'],
    ['its list item changed, an item added', '- a\n- bee\n', 'bee', '- a\n- be\n- c\n', '- a\n- beX\n- c\n'],
    ['a line after it in its code block', '```\nlet a = 1;\nlet b = 2;\n```\n', 'a = 1;', '```\nlet a = 1;\nlet b = 3;\nlet c;\n```\n', '```\nlet a = 1;X\nlet b = 3;\nlet c;\n```\n'],
    ['the same text (a moved file)', '# A\n\nSome words.\n', 'Some', '# A\n\nSome words.\n', '# A\n\nSomeX words.\n'],
  ];
  for (const [name, shown, caret, replacing, typed] of rows) {
    page.call('setMarkdown', shown, '/tmp/doc.md', null);
    page.win.Markloom.controller.doc.selectRange(find(caret).to);
    page.call('replaceContent', replacing, '/tmp/doc.md');
    assert.equal(page.call('getMarkdown'), replacing, name);
    steps.typeHere('X');
    assert.equal(page.call('getMarkdown'), typed, name);
  }
});

test('text replaced from outside keeps the caret and the untouched blocks where they were', () => {
  page.call('setMarkdown', '# T\n\nOne.\n\nTwo.\n\nThree.\n', '/tmp/doc.md', null);
  page.win.Markloom.controller.doc.selectRange(find('One.').to);
  const before = view().state.doc;
  page.call('replaceContent', '# T\n\nOne.\n\nTwo, changed.\n\nThree.\n\nFour.\n', '/tmp/doc.md');
  assert.equal(view().state.doc.child(1), before.child(1), 'a block before the change is the same node');
  steps.typeHere(' more');
  assert.equal(page.call('getMarkdown'), '# T\n\nOne. more\n\nTwo, changed.\n\nThree.\n\nFour.\n');
  // A caret after the change moves with its text.
  page.win.Markloom.controller.doc.selectRange(find('Three.').to);
  page.call('replaceContent', '# Title\n\nOne. more\n\nTwo, changed.\n\nThree.\n\nFour.\n', '/tmp/doc.md');
  steps.typeHere('!');
  assert.equal(page.call('getMarkdown'), '# Title\n\nOne. more\n\nTwo, changed.\n\nThree.!\n\nFour.\n');
});
