// Links, wiki links and embeds driven through the bridge as native code
// drives them: focus reports, the link calls, completion of typed links and
// followed links.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());
beforeEach(() => page.call('setReadOnly', false));

const controller = () => page.win.Markloom.controller;
const view = () => controller().doc.view;

function load(markdown) {
  page.call('setMarkdown', markdown, '/n/doc.md', null);
  page.messages.splice(0);
}

// Events of the given types since the last load, payloads without rects.
function sent(...types) {
  return page.messages
    .filter((m) => types.includes(m.type))
    .map((m) => {
      const { rect, ...rest } = m.payload;
      if (rect) assert.deepEqual(Object.keys(rect).sort(), ['height', 'width', 'x', 'y']);
      return { type: m.type, ...rest };
    });
}

// Position of the first text containing `text`, or of the first node of a type.
function posOf(text) {
  let found = -1;
  view().state.doc.descendants((node, pos) => {
    if (found >= 0) return false;
    if (node.isText && node.text.includes(text)) found = pos + node.text.indexOf(text);
    return true;
  });
  assert.ok(found >= 0, `${text} in document`);
  return found;
}

function nodePos(type) {
  let found = -1;
  view().state.doc.descendants((node, pos) => {
    if (found < 0 && node.type.name === type) found = pos;
    return found < 0;
  });
  assert.ok(found >= 0, `${type} in document`);
  return found;
}

function selectText(pos) {
  controller().doc.selectRange(pos);
}

function selectNode(pos) {
  const Selection = Object.getPrototypeOf(view().state.selection.constructor);
  view().dispatch(view().state.tr.setSelection(Selection.fromJSON(view().state.doc, { type: 'node', anchor: pos })));
}

// Selects the link: a text needle or a node type.
function focus(target) {
  if (target.startsWith('node:')) selectNode(nodePos(target.slice(5)));
  else selectText(posOf(target) + 1);
}

// Types text at the caret one character at a time, as keyboard input
// (input rules run).
function type(text) {
  for (const ch of text) {
    const v = view();
    const { from, to } = v.state.selection;
    if (!v.someProp('handleTextInput', (f) => f(v, from, to, ch))) v.dispatch(v.state.tr.insertText(ch, from, to));
  }
}

// A paragraph "x " with the caret after the space, then `typed` typed.
function typeAfterX(typed) {
  load('x\n');
  selectText(2);
  type(' ');
  page.messages.splice(0);
  type(typed);
}

function key(name) {
  const event = new page.win.KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
  view().dom.dispatchEvent(event);
  return event.defaultPrevented;
}

test('the link the caret is in is reported once, with what the popover edits', () => {
  const rows = [
    ['A [site](https://a.com) b\n', 'site', { kind: 'standard', href: 'https://a.com', text: 'site', nodeType: 'link' }],
    ['A [**bold** site](x.md) b\n', 'site', { kind: 'standard', href: 'x.md', text: 'bold site', nodeType: 'link' }],
    ['A [[Note|Shown]] b\n', 'node:wiki_link', { kind: 'wiki', href: 'Note', text: 'Shown', nodeType: 'wiki_link' }],
    ['A [[Note]] b\n', 'node:wiki_link', { kind: 'wiki', href: 'Note', text: 'Note', nodeType: 'wiki_link' }],
    ['A ![cat|300](c.png) b\n', 'node:image', { kind: 'embed', href: 'c.png', text: 'cat', width: 300, nodeType: 'image', shows: 'image' }],
    ['A ![](clips/v.MP4#t=2) b\n', 'node:image', { kind: 'embed', href: 'clips/v.MP4#t=2', text: '', nodeType: 'image', shows: 'video' }],
    ['A ![[v.mp4|640x480]] b\n', 'node:wiki_embed', { kind: 'wikiEmbed', href: 'v.mp4', text: '640x480', nodeType: 'wiki_embed', shows: 'video' }],
    ['A ![[Other note]] b\n', 'node:wiki_embed', { kind: 'wikiEmbed', href: 'Other note', text: '', nodeType: 'wiki_embed', shows: 'note' }],
  ];
  for (const [markdown, target, want] of rows) {
    load(markdown);
    focus(target);
    const [{ from, to }] = sent('linkFocus');
    focus(target); // the same link again: no second report
    selectText(1);
    assert.deepEqual(sent('linkFocus', 'linkBlur'), [{ type: 'linkFocus', ...want, from, to }, { type: 'linkBlur', kind: want.kind }], markdown);
    assert.equal(view().state.doc.nodeAt(from) !== null && to > from, true);
  }
});

test('focus follows the caret: the end of a link is outside it, a cleared cache reports again, read-only reports nothing', () => {
  load('A [site](u) b\n');
  const start = posOf('site');
  selectText(start + 4); // right after the link
  selectText(start); // its first character
  selectText(start + 2);
  page.call('clearLinkFocusCache');
  selectText(start + 1);
  assert.deepEqual(sent('linkFocus').map((p) => p.from), [start, start]);
  page.call('setReadOnly', true);
  selectText(1);
  selectText(start + 1);
  assert.equal(sent('linkFocus').length, 2);
});

test('link calls edit the link that starts at "from"; its end comes from the document', () => {
  // [markdown, the link (text or node:type), call, args (from → args), expected]
  const rows = [
    ['a [site](https://a.com) b\n', 'site', 'updateLinkHref', (f) => [f, f + 4, 'https://b.com', 'b'], 'a [site](https://b.com) b\n'],
    ['[https://a.com](https://a.com)\n', 'https://a.com', 'updateLinkHref', (f) => [f, f + 13, 'https://b.com', 'https://b.com'], '<https://b.com>\n'],
    ['a [site](a.md) b\n', 'site', 'updateLinkHref', (f) => [f, f + 4, './x y.md', ''], 'a [site](<./x y.md>) b\n'],
    // A stale end that reaches into the next link changes nothing but this one.
    ['[one](1.md) and [two](2.md)\n', 'one', 'updateLinkHref', (f) => [f, f + 12, '3.md', 'three'], '[one](3.md) and [two](2.md)\n'],
    ['Keep _this_ and [[Old|Shown]]\n', 'node:wiki_link', 'updateWikiLinkTarget', (f) => [f, f + 1, 'New'], 'Keep _this_ and [[New|Shown]]\n'],
    ['[[Old]]\n', 'node:wiki_link', 'updateWikiLinkTarget', (f) => [f, f + 1, 'a|b]]\nc'], '[[a b c]]\n'],
    ['[[Old]]\n', 'node:wiki_link', 'updateWikiLinkTarget', (f) => [f, f + 1, '  '], '[[Old]]\n'],
    ['a [site](u) b\n', 'site', 'updateLinkContent', (f) => [f, 'page'], 'a [page](u) b\n'],
    ['a [site](u) b\n', 'site', 'updateLinkContent', (f) => [f, ''], 'a [site](u) b\n'],
    ['a [[T]] b\n', 'node:wiki_link', 'updateLinkContent', (f) => [f, 'Shown'], 'a [[T|Shown]] b\n'],
    ['a [[T|S]] b\n', 'node:wiki_link', 'updateLinkContent', (f) => [f, 'T'], 'a [[T]] b\n'],
    ['a ![a|300](p.png) b\n', 'node:image', 'updateLinkContent', (f) => [f, 'b'], 'a ![b|300](p.png) b\n'],
    ['a ![[p.png]] b\n', 'node:wiki_embed', 'updateLinkContent', (f) => [f, 'Alias'], 'a ![[p.png|Alias]] b\n'],
    ['a [site](u) b\n', 'site', 'removeLink', (f) => [f, f + 4], 'a site b\n'],
    ['a [[T|S]] b\n', 'node:wiki_link', 'removeWikiLink', (f) => [f, f + 1], 'a S b\n'],
    ['a [[T|S]] b\n', 'node:wiki_link', 'removeLink', (f) => [f, f + 1], 'a [[T|S]] b\n'],
    ['a [site](u) b\n', 'site', 'removePlaceholderLink', (f) => [f, f + 4], 'a site b\n'],
    ['a [[T]] b\n', 'node:wiki_link', 'removePlaceholderWikiLink', (f) => [f, f + 1], 'a T b\n'],
    ['a ![a](p.png) b\n', 'node:image', 'updateEmbedAttrs', (f) => [f, { src: 'q r.png' }], 'a ![a](<q r.png>) b\n'],
    ['a ![a](p.png) b\n', 'node:image', 'updateEmbedAttrs', (f) => [f, { width: 250 }], 'a ![a|250](p.png) b\n'],
    ['a ![a|300](p.png) b\n', 'node:image', 'updateEmbedAttrs', (f) => [f, { width: null }], 'a ![a](p.png) b\n'],
    ['a ![a|300](p.png) b\n', 'node:image', 'updateEmbedAttrs', (f) => [f, { src: 'r.png', alt: 'c' }], 'a ![c|300](r.png) b\n'],
    ['a ![a](p.png) b\n', 'node:image', 'updateEmbedAttrs', (f) => [f, { width: 'wide', other: 1 }], 'a ![a](p.png) b\n'],
    ['a ![[p.png]] b\n', 'node:wiki_embed', 'updateEmbedAttrs', (f) => [f, { target: 'm.png' }], 'a ![[m.png]] b\n'],
    ['a ![[p.png]] b\n', 'node:wiki_embed', 'updateEmbedAttrs', (f) => [f, { alias: '300x200' }], 'a ![[p.png|300x200]] b\n'],
    ['a ![a](p.png) b\n', 'node:image', 'removeEmbedNode', (f) => [f], 'a  b\n'],
    ['a ![[p.png]] b\n', 'node:wiki_embed', 'removeEmbedNode', (f) => [f], 'a  b\n'],
  ];
  for (const [markdown, target, method, args, expected] of rows) {
    load(markdown);
    page.call(method, ...args(target.startsWith('node:') ? nodePos(target.slice(5)) : posOf(target)));
    assert.equal(page.call('getMarkdown'), expected, `${method} on ${JSON.stringify(markdown)}`);
  }
});

test('a link moved by an edit after it was reported is still the one a call changes', () => {
  load('one [site](u) two [other](o)\n');
  focus('site');
  const [{ from, to }] = sent('linkFocus');
  view().dispatch(view().state.tr.insertText('moved ', 1));
  page.call('updateLinkHref', from, to, 'v', '');
  assert.equal(page.call('getMarkdown'), 'moved one [site](v) two [other](o)\n');
});

test('a placeholder link: abandoning removes the text the page inserted ("[[]]" too), a target replaces it', () => {
  load('x\n');
  selectText(2);
  page.call('insertLink');
  const [{ from, to }] = sent('linkFocus');
  page.call('removePlaceholderLink', from, to);
  assert.equal(page.call('getMarkdown'), 'x\n');
  selectText(2);
  page.call('insertWikiLink');
  page.call('removePlaceholderWikiLink', 2, 6);
  assert.equal(page.call('getMarkdown'), 'x\n');
  // A target chosen for the placeholder also gives it its text.
  page.messages.splice(0);
  page.call('insertLink');
  const [focused] = sent('linkFocus');
  page.call('updateLinkHref', focused.from, focused.to, './notes/plan.md', 'plan');
  assert.equal(page.call('getMarkdown'), 'x[plan](./notes/plan.md)\n');
});

test('insert link in a link reports it again and changes nothing; a made link left without a destination goes', () => {
  const text = 'Quick [thought](<./My Notes.md>)s and [empty]() here.\n';
  load(text);
  selectText(posOf('ought'));
  page.messages.splice(0);
  page.call('insertLink');
  assert.equal(page.call('getMarkdown'), text);
  assert.deepEqual(sent('linkFocus').map((f) => [f.href, f.text]), [['./My Notes.md', 'thought']]);
  // A wiki link or a picture selected whole (clicked) is reported again as it is.
  for (const [markdown, type, kind] of [['See [[gamma]] now.\n', 'wiki_link', 'wiki'], ['See ![a cat](cat.png) now.\n', 'image', 'embed']]) {
    load(markdown);
    selectNode(nodePos(type));
    page.messages.splice(0);
    page.call('insertLink');
    assert.equal(page.call('getMarkdown'), markdown, type);
    assert.deepEqual(sent('linkFocus').map((f) => f.kind), [kind], type);
  }
  load(text);

  // Left at once: the placeholder goes; text it was made on stays, unlinked.
  for (const select of [() => selectText(posOf('here')), () => controller().doc.selectRange(posOf('Quick'), posOf('Quick') + 5)]) {
    select();
    page.messages.splice(0);
    page.call('insertLink');
    const [made] = sent('linkFocus');
    assert.equal(made.href, '');
    page.call('dismissLink', made.from);
    assert.equal(page.call('getMarkdown'), text);
  }
  // Keys typed before the call that ends the popover (they may reach the page
  // first) stay, as text.
  selectText(posOf('here'));
  page.messages.splice(0);
  page.call('insertLink');
  const [typedOver] = sent('linkFocus');
  type('Now '); // over the placeholder, which is selected
  page.call('dismissLink', typedOver.from);
  assert.equal(page.call('getMarkdown'), text.replace('here', 'Now here'));
  view().dispatch(view().state.tr.delete(posOf('Now '), posOf('Now ') + 4));
  // A link of the file, even one with no destination, and a made link given one stay.
  page.call('dismissLink', posOf('empty'));
  selectText(posOf('here'));
  page.messages.splice(0);
  page.call('insertLink');
  const [made] = sent('linkFocus');
  page.call('updateLinkHref', made.from, made.to, 'b.md', '');
  page.call('dismissLink', made.from);
  assert.equal(page.call('getMarkdown'), 'Quick [thought](<./My Notes.md>)s and [empty]() [link](b.md)here.\n');
});

test('typing a link starts completion; query, keys and dismissal are reported', () => {
  // [typed after "x ", events wanted]
  const rows = [
    ['[[No', [['linkAutocomplete', { kind: 'wiki', from: 3 }], ['linkAutocompleteQueryUpdate', { kind: 'wiki', query: 'N', from: 3 }], ['linkAutocompleteQueryUpdate', { kind: 'wiki', query: 'No', from: 3 }]]],
    ['![[a', [['linkAutocomplete', { kind: 'wikiEmbed', from: 3 }], ['linkAutocompleteQueryUpdate', { kind: 'wikiEmbed', query: 'a', from: 3 }]]],
    ['[t](.', [['linkAutocomplete', { kind: 'standard', from: 3 }], ['linkAutocompleteQueryUpdate', { kind: 'standard', query: '.', from: 3 }]]],
    ['![](', [['linkAutocomplete', { kind: 'embed', from: 3 }]]],
    // Closing the backtick makes it code: no link there.
    ['`[[`', [['linkAutocomplete', { kind: 'wiki', from: 4 }], ['linkAutocompleteDismiss', { kind: 'wiki' }]]],
  ];
  for (const [typed, want] of rows) {
    typeAfterX(typed);
    const events = sent('linkAutocomplete', 'linkAutocompleteQueryUpdate', 'linkAutocompleteDismiss');
    assert.deepEqual(events, want.map(([t, p]) => ({ type: t, ...p })), typed);
  }

  load('x `ab` y\n\n```\ncode\n```\n');
  selectText(posOf('ab') + 1);
  type('[[');
  selectText(posOf('code') + 2);
  type('[[');
  assert.deepEqual(sent('linkAutocomplete'), [], 'not in code');

  // Return and Tab choose from the list, Escape closes it: either way the
  // list has the keys no more, and typing on in the same link does not reopen it.
  for (const [closing, event] of [['Enter', 'linkAutocompleteSelect'], ['Tab', 'linkAutocompleteSelect'], ['Escape', 'linkAutocompleteDismiss']]) {
    typeAfterX('[[a');
    page.messages.splice(0);
    assert.equal(key('ArrowDown'), true);
    assert.equal(key('ArrowUp'), true);
    assert.equal(key(closing), true);
    type('b');
    key('Enter');
    assert.equal(view().state.doc.childCount, 2, `${closing}: Return reaches the editor again`);
    assert.deepEqual(sent('linkAutocompleteNavigate', 'linkAutocompleteSelect', 'linkAutocompleteDismiss', 'linkAutocomplete', 'linkAutocompleteQueryUpdate'), [
      { type: 'linkAutocompleteNavigate', kind: 'wiki', direction: 'down' },
      { type: 'linkAutocompleteNavigate', kind: 'wiki', direction: 'up' },
      { type: event, kind: 'wiki' },
    ], closing);
  }

  // Moving the caret out ends it; closing from native code sends nothing back.
  load('x\n\ny\n');
  selectText(2);
  type('[[');
  selectText(posOf('y') + 1);
  type('[[');
  page.call('dismissLinkAutocomplete');
  key('ArrowDown');
  type('a');
  assert.deepEqual(sent('linkAutocomplete', 'linkAutocompleteDismiss', 'linkAutocompleteNavigate', 'linkAutocompleteQueryUpdate').map((e) => e.type), ['linkAutocomplete', 'linkAutocompleteDismiss', 'linkAutocomplete']);
});

test('completion calls replace the typed link with the finished one', () => {
  // [typed after "x ", call, args (from → args), expected]
  const rows = [
    ['[[No', 'completeWikiLink', (f) => ['dir/Note', 'Note', f], 'x [[dir/Note|Note]]\n'],
    ['[[No', 'completeWikiLink', (f) => ['Note', 'Note', f], 'x [[Note]]\n'],
    ['![[ch', 'completeWikiEmbed', (f) => ['chart.png', '', f], 'x ![[chart.png]]\n'],
    ['[](./im', 'completeLink', (f) => ['./img/a b.png', f, 'a b.png'], 'x [a b.png](<./img/a b.png>)\n'],
    ['[Mine](./im', 'completeLink', (f) => ['./img/a.png', f, 'a.png'], 'x [Mine](./img/a.png)\n'],
    ['[](http', 'completeLink', (f) => ['https://e.com', f, 'https://e.com'], 'x <https://e.com>\n'],
    ['![](./im', 'completeLinkEmbed', (f) => ['./img/a%20b.png', f], 'x ![](./img/a%20b.png)\n'],
    // A position that holds no typed link of that kind changes nothing.
    ['[[No', 'completeWikiLink', (f) => ['Note', 'Note', f + 1], 'x \\[\\[No\n'],
    ['[[No', 'completeLink', (f) => ['a.md', f, 'a'], 'x \\[\\[No\n'],
  ];
  for (const [typed, method, args, expected] of rows) {
    typeAfterX(typed);
    page.call(method, ...args(3));
    assert.equal(page.call('getMarkdown'), expected, `${typed} ${method}`);
  }
  // "Insert wiki link" types "[[]]" with the caret inside: completion takes all of it.
  typeAfterX('');
  page.call('insertWikiLink');
  type('No');
  const [{ from }] = sent('linkAutocomplete');
  page.call('completeWikiLink', 'Note', 'Note', from);
  assert.equal(page.call('getMarkdown'), 'x [[Note]]\n');
});

// Steps of a user: text typed, a key, or a command.
function act(steps) {
  for (const step of steps) {
    if (['Enter', 'Tab', 'Escape'].includes(step)) key(step);
    else if (step === 'insertWikiLink') page.call('insertWikiLink');
    else type(step);
  }
}

test('a completion takes what was typed before the caret and a closing bracket right after it, never the text after it', () => {
  const wiki = (f) => ['completeWikiLink', 'other', 'other', f];
  const link = (f) => ['completeLink', 'other.md', f, 'other'];
  const rows = [
    // [markdown, caret after, steps, call (from → call), expected]
    ['See the notes for details.\n', 'See', [' [[ot'], wiki, 'See [[other]] the notes for details.\n'],
    ['Run done here.\n', 'Run ', ['[[ot'], wiki, 'Run [[other]]done here.\n'],
    ['See the notes.\n', 'See', [' ![[ot'], (f) => ['completeWikiEmbed', 'other.png', '', f], 'See ![[other.png]] the notes.\n'],
    ['See the notes.\n', 'See ', ['[x](ot'], link, 'See [x](other.md)the notes.\n'],
    ['See the notes.\n', 'See ', ['![](ot'], (f) => ['completeLinkEmbed', 'other.png', f], 'See ![](other.png)the notes.\n'],
    ['Run ]] now.\n', 'Run ', ['[[ot'], wiki, 'Run [[other]] now.\n'],
    ['Run ) now.\n', 'Run ', ['[x](ot'], link, 'Run [x](other.md) now.\n'],
    ['See the notes.\n', 'See ', ['insertWikiLink', 'ot'], wiki, 'See [[other]]the notes.\n'],
    // Keys typed after Return, before the completion comes, follow the link.
    ['See the notes.\n', 'See', [' [[ot', 'Enter', ' and'], wiki, 'See [[other]] and the notes.\n'],
    ['See the notes.\n', 'See', [' [x](ot', 'Tab', ' and'], link, 'See [x](other.md) and the notes.\n'],
  ];
  for (const [markdown, after, steps, call, expected] of rows) {
    load(markdown);
    selectText(posOf(after) + after.length);
    act(steps);
    const [{ from }] = sent('linkAutocomplete');
    page.call(...call(from));
    assert.equal(page.call('getMarkdown'), expected, `${markdown} ${steps}`);
  }
});

test('Return on a list with nothing to choose makes the wiki link or embed typed, the caret after it; other links stay as typed', () => {
  const rows = [
    // [steps after "x ", expected once " done" is typed after them]
    [['[[Bra', 'Enter'], 'x [[Bra]] done\n'],
    [['insertWikiLink', 'Brand', 'Enter'], 'x [[Brand]] done\n'],
    [['![[pic', 'Tab'], 'x ![[pic]] done\n'],
    [['[[', 'Enter'], 'x \\[\\[ done\n'],
    [['[t](', 'Enter'], 'x \\[t\\]( done\n'],
  ];
  for (const [steps, expected] of rows) {
    typeAfterX('');
    act(steps);
    page.call('dismissLinkAutocomplete');
    type(' done');
    assert.equal(page.call('getMarkdown'), expected, steps.join(' '));
  }
});

test('a name typed between the brackets of insert wiki link is written as the link from its first letter', () => {
  const rows = [
    // [markdown, caret after, typed, written after each letter, its link read back]
    ['See the notes.\n', 'notes', 'Brand', (t) => `See the notes[[${t}]].\n`, 'Brand'],
    ['Wow!\n', 'Wow!', 'a|b', (t) => ({ '': 'Wow![[]]\n', 'a|': 'Wow!\\[\\[a|]]\n' })[t] ?? `Wow\\![[${t}]]\n`, 'a'],
  ];
  for (const [markdown, after, name, written, target] of rows) {
    load(markdown);
    selectText(posOf(after) + after.length);
    page.call('insertWikiLink');
    assert.equal(page.call('getMarkdown'), written(''), 'nothing named yet');
    for (let i = 1; i <= name.length; i++) {
      type(name[i - 1]);
      assert.equal(page.call('getMarkdown'), written(name.slice(0, i)), name.slice(0, i));
    }
    load(page.call('getMarkdown'));
    assert.equal(view().state.doc.nodeAt(nodePos('wiki_link')).attrs.target, target, 'read back as a link');
  }
  // In code the brackets are code.
  load('a `code` b\n');
  selectText(posOf('code') + 2);
  page.call('insertWikiLink');
  type('X');
  assert.equal(page.call('getMarkdown'), 'a `co[[X]]de` b\n');

  // Undo that brings back brackets the caret had left takes up the name
  // typed in them again; a paste between them is in the name.
  load('See.\n');
  selectText(posOf('See') + 3);
  page.call('insertWikiLink');
  type('Bra');
  const later = view().state.tr.insertText('nd').setTime(Date.now() + 60000);
  view().dispatch(later);
  selectText(1);
  assert.equal(page.call('getMarkdown'), 'See[[Brand]].\n');
  page.call('undo');
  assert.equal(page.call('getMarkdown'), 'See[[Bra]].\n');
  const strong = view().state.schema.marks.strong.create();
  view().dispatch(view().state.tr.replaceSelectionWith(view().state.schema.text('X', [strong]), false));
  assert.equal(page.call('getMarkdown'), 'See[[BraX]].\n');
  selectText(1);
  assert.equal(view().state.doc.nodeAt(nodePos('wiki_link')).attrs.target, 'BraX');
  // Marked brackets put where the caret is not (a drag moves text with its
  // marks) are text.
  const typing = view().state.schema.marks.wiki_typing.create();
  view().dispatch(view().state.tr.insert(1, view().state.schema.text('[[Zed]]', [typing])));
  const written = page.call('getMarkdown');
  load(written);
  const paragraph = view().state.doc.firstChild;
  assert.equal(paragraph.firstChild.text, '[[Zed]]See', written);
  assert.equal(paragraph.child(1).attrs.target, 'BraX', written);
});

test('insert link on a formula, a footnote reference or inline HTML selected whole makes a new link after it', () => {
  const markdown = 'a [^1] b $x$ c <b>h</b> d\n\n[^1]: note\n';
  const rows = [
    ['footnote_reference', 'a [^1][link](u.md) b $x$ c <b>h</b> d\n\n[^1]: note\n'],
    ['math_inline', 'a [^1] b $x$[link](u.md) c <b>h</b> d\n\n[^1]: note\n'],
    ['html', 'a [^1] b $x$ c <b>[link](u.md)h</b> d\n\n[^1]: note\n'],
  ];
  for (const [type, expected] of rows) {
    for (const destination of ['u.md', null]) {
      load(markdown);
      selectNode(nodePos(type));
      page.call('insertLink');
      const [made] = sent('linkFocus');
      assert.deepEqual([made.href, made.text], ['', 'link'], type);
      if (destination) page.call('updateLinkHref', made.from, made.to, destination, '');
      else page.call('dismissLink', made.from);
      const written = page.call('getMarkdown');
      assert.equal(written, destination ? expected : markdown, `${type} ${destination}`);
      load(written);
      assert.equal(page.call('getMarkdown'), written, `${type}: read back as written`);
    }
  }
});

test('insert wiki link: the name typed between its brackets is a link once the caret leaves them, as typed by hand', () => {
  const rows = [
    // [typed between the brackets, then keys and where the caret goes, expected]
    ['xq', ['Escape', 'end'], 'x [[xq]] done\n'],
    ['a/b|Shown', ['end'], 'x [[a/b|Shown]] done\n'],
    // (A space that starts the text is written so that it reads back.)
    ['xq', ['start'], '&#x20;donex [[xq]]\n'],
    // Nothing named: the brackets stay as they were typed.
    ['', ['end'], 'x [[]] done\n'],
  ];
  for (const [name, leave, expected] of rows) {
    typeAfterX('');
    page.call('insertWikiLink');
    type(name);
    assert.equal(view().state.doc.textContent, `x [[${name}]]`, `${name}: text while written`);
    for (const step of leave) {
      if (step === 'start') selectText(1);
      else if (step === 'end') selectText(view().state.doc.content.size - 1);
      else key(step);
    }
    type(' done');
    assert.equal(page.call('getMarkdown'), expected, `${name} ${leave}`);
  }
});

test('typed wiki links and embeds become links; text that only looks like one stays text', () => {
  const rows = [
    ['[[Note]]', 'x [[Note]]\n', 'wiki_link'],
    ['[[a/b|Shown]] ', 'x [[a/b|Shown]] \n', 'wiki_link'],
    ['![[pic.png|300]]', 'x ![[pic.png|300]]\n', 'wiki_embed'],
    ['[[]]', 'x [[]]\n', null],
  ];
  for (const [typed, expected, nodeType] of rows) {
    typeAfterX(typed);
    assert.equal(page.call('getMarkdown'), expected, typed);
    const types = [];
    view().state.doc.descendants((n) => types.push(n.type.name));
    assert.equal(types.includes('wiki_link') || types.includes('wiki_embed') ? nodeType : null, nodeType, typed);
  }
  // Text "[[x]]" that did not come from typing (a transaction of its own)
  // is written so that it reads back as text.
  load('x\n');
  view().dispatch(view().state.tr.insertText(' [[x]]', 2));
  assert.equal(page.call('getMarkdown'), 'x \\[\\[x\\]\\]\n');
});

test('Ctrl-click follows links; a plain click only in a read-only page', () => {
  const markdown = 'A [site](https://a.com) [[Note|N]] ![[Other]] ![p](p.png)\n';
  // [selector, ctrl, read-only, expected event]
  const rows = [
    ['a[href]', true, false, { type: 'openUrl', url: 'https://a.com' }],
    ['[data-type="wiki_link"]', true, false, { type: 'openWikiLink', target: 'Note', alias: 'N' }],
    ['[data-type="wiki_embed"]', true, false, { type: 'openWikiLink', target: 'Other' }],
    ['[data-type="image"] *', true, false, { type: 'openUrl', url: 'p.png' }],
    ['a[href]', false, false, null],
    ['[data-type="wiki_link"]', false, false, null],
    ['[data-type="wiki_link"]', false, true, { type: 'openWikiLink', target: 'Note', alias: 'N' }],
    ['a[href]', false, true, { type: 'openUrl', url: 'https://a.com' }],
  ];
  for (const [selector, ctrlKey, readOnly, want] of rows) {
    load(markdown);
    page.call('setReadOnly', readOnly);
    const el = view().dom.querySelector(selector);
    const event = new page.win.MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey });
    el.dispatchEvent(event);
    assert.deepEqual(sent('openUrl', 'openWikiLink'), want ? [want] : [], `${selector} ctrl=${ctrlKey} readOnly=${readOnly}`);
    if (selector === 'a[href]') assert.equal(event.defaultPrevented, true, 'the page never navigates');
  }
});

test('a link followed by Ctrl-click is left unselected: what is typed next goes after it', () => {
  const markdown = 'A [site](https://a.com) and [[alpha]] here\n';
  // As the engine's Ctrl-click leaves it: the wiki link, or the paragraph around a link's text, selected.
  for (const [selector, select, expected] of [
    ['[data-type="wiki_link"]', () => selectNode(nodePos('wiki_link')), 'A [site](https://a.com) and [[alpha]]L2x here\n'],
    ['a[href]', () => selectNode(nodePos('paragraph')), 'A [site](https://a.com)L2x and [[alpha]] here\n'],
  ]) {
    load(markdown);
    select();
    view().dom.querySelector(selector).dispatchEvent(new page.win.MouseEvent('click', { bubbles: true, cancelable: true, ctrlKey: true }));
    assert.ok(view().state.selection.empty, selector);
    type('L2x');
    assert.equal(page.call('getMarkdown'), expected, selector);
  }
});

test('a focused link that moves or grows is reported with its new rectangle', () => {
  load('A [site](u) b\n');
  const v = view();
  const coords = v.coordsAtPos;
  v.coordsAtPos = (pos) => ({ left: pos * 10, right: pos * 10, top: 5, bottom: 25 });
  try {
    focus('site');
    v.dispatch(v.state.tr.insertText('x', posOf('site') + 2)); // the link's text grows
    v.dispatch(v.state.tr.insertText('moved ', 1)); // the link moves
    v.dispatch(v.state.tr.insertText('!', v.state.doc.content.size - 1)); // nothing moves
    page.win.dispatchEvent(new page.win.Event('resize'));
    const rects = page.messages.filter((m) => /^link/.test(m.type)).map((m) => [m.type, m.payload.rect]);
    assert.deepEqual(rects, [
      ['linkFocus', { x: 30, y: 5, width: 40, height: 20 }],
      ['linkRectUpdate', { x: 30, y: 5, width: 50, height: 20 }],
      ['linkRectUpdate', { x: 90, y: 5, width: 50, height: 20 }],
    ]);
  } finally {
    v.coordsAtPos = coords;
  }
});

test('text typed at either end of a link is plain text; text typed inside it stays in the link', () => {
  const rows = [
    // name, Markdown, caret from the start of "site", saved after typing "XY"
    ['end of the line (End)', '[site](https://e.org)\n', 4, '[site](https://e.org)XY\n'],
    ['end before text', '[site](https://e.org) now\n', 4, '[site](https://e.org)XY now\n'],
    ['start of the line', '[site](https://e.org)\n', 0, 'XY[site](https://e.org)\n'],
    ['start after text', 'see [site](https://e.org)\n', 0, 'see XY[site](https://e.org)\n'],
    ['inside', '[site](https://e.org)\n', 2, '[siXYte](https://e.org)\n'],
    // The link's first text is emphasised: typed text is neither emphasised nor splits the link.
    ['start, link opening with emphasis', '[*site* bar](/url "title")\n', 0, 'XY[*site* bar](/url "title")\n'],
    ['start, reference link', '[*site* bar][ref]\n\n[ref]: /url "title"\n', 0, 'XY[*site* bar][ref]\n\n[ref]: /url "title"\n'],
  ];
  for (const [name, markdown, offset, saved] of rows) {
    load(markdown);
    selectText(posOf('site') + offset);
    type('XY');
    assert.equal(page.call('getMarkdown'), saved, name);
  }

  // Typed over the link's whole text, key by key, the new text is the link's;
  // once the caret has moved away and back, its end is plain again.
  load('see [site](https://e.org) now\n');
  controller().doc.selectRange(posOf('site'), posOf('site') + 4);
  type('home');
  assert.equal(page.call('getMarkdown'), 'see [home](https://e.org) now\n', 'retyped');
  selectText(posOf('home') + 2);
  selectText(posOf('home') + 4);
  type('!');
  assert.equal(page.call('getMarkdown'), 'see [home](https://e.org)! now\n', 'end after a caret move');
});

// The editor takes every mark off a hard line break, and text put in within
// a link is made the link's again: a link made across a hard break marked
// the break again each time, without end (the page hung on Insert > Link).
test('insert link on a selection across a hard line break finishes and is written as shown', () => {
  load('ab\\\ncd e\n');
  controller().doc.selectRange(posOf('b'), posOf('cd') + 2);
  page.call('insertLink');
  const { from, to } = view().state.selection;
  assert.equal(from, posOf('b'));
  page.call('updateLinkHref', from, to, 'u.md', '');
  const written = page.call('getMarkdown');
  assert.match(written, /^a\[b\]\(u\.md\)\\\n/);
  const shown = JSON.stringify(view().state.doc.toJSON());
  load(written);
  assert.equal(JSON.stringify(view().state.doc.toJSON()), shown);
});
