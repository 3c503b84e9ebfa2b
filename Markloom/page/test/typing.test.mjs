// Keys typed into the page and long documents shown in part, driven as the
// browser drives them: key events in, document and DOM out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const view = () => page.win.Markloom.controller.doc.view;

function press(text, init = {}) {
  let handled = 0;
  for (const ch of text) {
    const event = new page.win.KeyboardEvent('keypress', { charCode: ch.charCodeAt(0), bubbles: true, cancelable: true, ...init });
    view().dom.dispatchEvent(event);
    if (event.defaultPrevented) handled++;
  }
  return handled;
}

function keydown(key, init = {}) {
  view().dom.dispatchEvent(new page.win.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
}

test('typed characters go into the document; input rules still apply; composition and shortcuts are left alone', () => {
  page.call('setMarkdown', 'one\n', '/t/a.md', 'top');
  page.win.Markloom.controller.doc.selectRange(4);
  assert.equal(press(' two'), 4);
  assert.equal(page.call('getMarkdown'), 'one two\n');

  page.call('setMarkdown', 'Title\n', '/t/a.md', 'top');
  page.win.Markloom.controller.doc.selectRange(1);
  press('# ');
  assert.equal(page.call('getMarkdown'), '# Title\n', 'the heading rule turned "# " into a heading');

  const rows = [
    ['composing', { isComposing: true }],
    ['input method key', { keyCode: 229 }],
    ['control shortcut', { ctrlKey: true }],
  ];
  for (const [name, init] of rows) assert.equal(press('x', init), 0, name);
  assert.equal(page.call('getMarkdown'), '# Title\n');

  // A key's character beyond U+FFFF (emoji) comes whole in `key` and, cut to
  // 16 bits, in `charCode`, as the engine hands it.
  page.call('setMarkdown', 'at\n', '/t/a.md', 'top');
  page.win.Markloom.controller.doc.selectRange(3);
  for (const code of [0x1f469, 0x1f3fe, 0x200d, 0x1f4bb]) {
    const init = { key: String.fromCodePoint(code), charCode: code & 0xffff, bubbles: true, cancelable: true };
    view().dom.dispatchEvent(new page.win.KeyboardEvent('keypress', init));
  }
  assert.equal(page.call('getMarkdown'), 'at\u{1f469}\u{1f3fe}\u200d\u{1f4bb}\n');

  page.call('setReadOnly', true);
  assert.equal(press('x'), 0, 'read-only');
  page.call('setReadOnly', false);
});

test('letters typed within one frame go in together with that frame; any other key puts them in first', async () => {
  page.call('setMarkdown', 'ab\n', '/t/b.md', 'top');
  const text = () => view().state.doc.textContent;
  page.win.Markloom.controller.doc.selectRange(3);
  press('cd');
  assert.equal(text(), 'ab', 'waiting for the frame');
  keydown('Shift');
  assert.equal(text(), 'abcd', 'put in before the key');
  press('ef');
  await new Promise((resolve) => page.win.requestAnimationFrame(resolve));
  assert.equal(text(), 'abcdef');
  press('g,h');
  assert.equal(text(), 'abcdefg,', 'in typing order');
  assert.equal(page.call('getMarkdown'), 'abcdefg,h\n', 'put in before a call from native code');
});

test('outline, task and word counts after edits match those of the same text loaded afresh', () => {
  page.call('setMarkdown', '# A\n\nsome words\n\n> ## B\n\n- [ ] one\n- [x] two\n', '/t/c.md', 'top');
  const controller = page.win.Markloom.controller;
  const edits = [
    (s) => s.tr.insertText(' more text', 4),
    (s) => s.tr.insertText('Q', 2),
    (s) => s.tr.delete(6, 11),
  ];
  for (const edit of edits) view().dispatch(edit(view().state));
  controller.reportStructure(view().state.doc);
  controller.postStats();
  const reports = () => ({ headings: page.events('headingsChange').at(-1), tasks: page.events('taskStats').at(-1), stats: page.events('docStats').at(-1) });
  const edited = reports();
  page.call('setMarkdown', page.call('getMarkdown'), '/t/c.md', 'top');
  assert.deepEqual(reports(), edited);
});

// What the editor shows: its top-level elements' HTML, blocks of a long
// document that are hidden (drawn or stood in for) as one mark each, and a
// long list shown in part as its own tag with what it shows of its items.
function shown(dom) {
  const windowed = view().dom.classList.contains('windowed');
  return [...dom.children].map((el) => {
    if (windowed && !el.matches('.in-window, .ProseMirror-widget')) return 'hidden';
    if (!el.classList.contains('window-open')) return el.outerHTML;
    return [el.cloneNode(false).outerHTML, ...[...el.children].map((item) => (item.matches('.in-window, .ProseMirror-widget') ? item.outerHTML : 'hidden'))];
  });
}

// What the editor would show drawn afresh from the current state, with the
// same props. Plugins' views are left out: they draw nothing in the document
// (some move the editor's element about the page).
function freshDrawing() {
  const current = view();
  const pluginViews = current.state.plugins.map((plugin) => [plugin, plugin.spec.view]);
  for (const [plugin] of pluginViews) delete plugin.spec.view;
  try {
    const fresh = new current.constructor(page.win.document.createElement('div'), { ...current.props, state: current.state, dispatchTransaction: () => {} });
    const drawn = shown(fresh.dom);
    fresh.destroy();
    return drawn;
  } finally {
    for (const [plugin, pluginView] of pluginViews) if (pluginView) plugin.spec.view = pluginView;
  }
}

test('after each edit the editor shows what a fresh drawing of the same document and decorations shows', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const at = (text, offset = text.length) => {
    let found = -1;
    view().state.doc.descendants((node, pos) => {
      if (found < 0 && node.isText && node.text.includes(text)) found = pos + node.text.indexOf(text) + offset;
    });
    return found;
  };
  const type = (text, where) => view().dispatch(view().state.tr.insertText(text, where));
  const rows = [
    ['typing in a paragraph', () => type('x', at('alpha beta'))],
    ['typing in a nested list item', () => type('y', at('two'))],
    ['typing in a table cell', () => type('v', at('cell'))],
    ['a new find match ahead of the current one moves the current match to another block', () => {
      page.call('find', 'alpha');
      type(' alpha', at('intro'));
    }],
    ['find matches go with their block as it grows', () => type('alpha ', at('last', 0))],
    ['the focused block moves to another block in the same edit', () => {
      page.call('settings.update', [{ key: 'editor.focusMode', value: true }]);
      const { tr } = view().state;
      tr.insertText('z', at('quoted'));
      view().dispatch(tr.setSelection(page.win.Markloom.controller.doc.view.state.selection.constructor.near(tr.doc.resolve(at('one')))));
    }],
    ['a paragraph turned into a heading', () => {
      const pos = view().state.doc.resolve(at('last')).before();
      view().dispatch(view().state.tr.setNodeMarkup(pos, view().state.schema.nodes.heading, { level: 2 }));
    }],
    ['typing in a long document shown in part', () => {
      page.call('settings.update', [{ key: 'editor.focusMode', value: false }]);
      page.call('clearFind');
      page.call('setMarkdown', longDocument(WINDOWED_BLOCKS), '/t/long.md', 'top');
      const { doc } = page.win.Markloom.controller;
      while (doc.loading) doc.loadMore(doc.loadGeneration);
      type('w', at('Text of part 1.', 0));
    }],
    ['blocks of a long document deleted until it is drawn whole', () => {
      const { doc } = view().state;
      view().dispatch(view().state.tr.delete(doc.child(0).nodeSize, doc.content.size - doc.lastChild.nodeSize));
    }],
    ...longListEdits(at, type),
  ];
  page.call('setMarkdown', 'intro\n\nalpha beta\n\n- one alpha\n  - two\n\n| a | b |\n| - | - |\n| cell | d |\n\n> quoted alpha\n\nlast alpha line\n', '/t/d.md', 'top');
  for (const [name, edit, keepsText] of rows) {
    const before = page.call('getMarkdown');
    edit();
    if (!keepsText) assert.notEqual(page.call('getMarkdown'), before, name);
    assert.deepEqual(shown(view().dom), freshDrawing(), name);
  }
});

// Edits of a note that is one long list, shown in part by its items, each
// a row of the test above.
function longListEdits(at, type) {
  const items = (count, start = 0) => Array.from({ length: count }, (_, i) => `- Item ${start + i} of the list.`).join('\n');
  const load = (markdown) => {
    page.call('setMarkdown', markdown, '/t/list.md', 'top');
    const { doc } = page.win.Markloom.controller;
    while (doc.loading) doc.loadMore(doc.loadGeneration);
  };
  const itemAt = (text) => view().state.doc.resolve(at(text)).before(2);
  return [
    ['typing in an item of a long list', () => {
      load(`${items(1000)}\n`);
      type('w', at('Item 3 ', 0));
    }],
    ['Return in an item of a long list', () => {
      page.win.Markloom.controller.doc.selectRange(at('Item 5 '));
      keydown('Enter');
    }],
    ['Backspace at the start of an item joins it to the one before', () => {
      page.win.Markloom.controller.doc.selectRange(at('Item 8 ', 0));
      keydown('Backspace');
      keydown('Backspace');
    }],
    ['items far down the list deleted', () => view().dispatch(view().state.tr.delete(itemAt('Item 600 '), itemAt('Item 700 ')))],
    ['the caret put far down the list', () => page.win.Markloom.controller.doc.selectRange(at('Item 900 ')), true],
    ['items deleted until the list is drawn whole', () => view().dispatch(view().state.tr.delete(itemAt('Item 20 '), itemAt('Item 999 ')))],
    ['Undo of that', () => page.call('undo')],
    ['a long ordered list, its numbers kept by the items shown', () => load(`3. First\n${items(1000).replace(/^- /gm, '1. ')}\n`)],
    ['typing in a paragraph after a long list', () => {
      load(`${items(1000)}\n\nAfter the list.\n`);
      type('v', at('After the list.', 0));
    }],
  ];
}

// A document of `count` sections, each a heading and a paragraph.
function longDocument(count) {
  let text = '';
  for (let i = 0; i < count; i++) text += `## Part ${i}\n\nText of part ${i}.\n\n`;
  return text;
}

test('blocks appended while a long document loads are stood in for as a fresh drawing would', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const doc = page.win.Markloom.controller.doc;
  const dom = view().dom;
  const spacers = () => [...dom.querySelectorAll('.window-spacer')].map((el) => [el.style.height, view().posAtDOM(el, 0)]);
  const viewport = view().state.plugins.find((p) => p.spec.key?.key?.startsWith('markloom-viewport'));
  const append = () => {
    const { state } = view();
    view().dispatch(state.tr.insert(state.doc.content.size, doc.parse(longDocument(30)).doc.content).setMeta('markloom.loading', true));
  };
  const redrawn = () => {
    const now = spacers();
    view().dispatch(view().state.tr.setMeta(viewport, viewport.getState(view().state).window));
    return [now, spacers()];
  };
  for (const caretAtEnd of [false, true]) {
    page.call('setMarkdown', longDocument(WINDOWED_BLOCKS), '/t/long.md', 'top');
    while (doc.loading) doc.loadMore(doc.loadGeneration);
    if (caretAtEnd) keydown('End', { ctrlKey: true });
    append();
    append();
    const [appended, fresh] = redrawn();
    assert.equal(appended.length, caretAtEnd ? 2 : 1, JSON.stringify(appended));
    assert.deepEqual(appended, fresh);
  }
  // After an edit the spacers still come out as drawn afresh.
  press('x');
  append();
  const [appended, fresh] = redrawn();
  assert.deepEqual(appended, fresh);
});

test('long documents show only the blocks near the visible part and the selection, and stay whole', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const markdown = longDocument(WINDOWED_BLOCKS);
  page.call('setMarkdown', markdown, '/t/long.md', 'top');
  const controller = page.win.Markloom.controller;
  while (controller.doc.loading) controller.doc.loadMore(controller.doc.loadGeneration);
  const dom = view().dom;
  const shown = () => [...dom.children].filter((el) => el.classList.contains('in-window'));
  assert.ok(dom.classList.contains('windowed'));
  assert.ok(shown().length > 0 && shown().length < 100, `${shown().length} blocks shown`);
  assert.equal(shown()[0], dom.firstElementChild, 'the top is shown');
  const spacers = dom.querySelectorAll('.window-spacer');
  assert.equal(spacers.length, 1);
  assert.ok(parseFloat(spacers[0].style.height) > 0);
  assert.equal(page.call('getMarkdown'), markdown, 'the whole text, byte for byte');
  // Blocks never shown are not drawn: empty stand-ins hold their places.
  const standIns = dom.querySelectorAll(':scope > .window-stand-in');
  assert.ok(standIns.length > WINDOWED_BLOCKS, `${standIns.length} stand-ins`);
  assert.ok([...standIns].every((el) => el.childNodes.length === 0));

  // The caret at the end shows the last block; typing there edits the document.
  keydown('End', { ctrlKey: true });
  const { doc, selection } = view().state;
  assert.equal(selection.head, doc.content.size - 1);
  assert.ok(dom.lastElementChild.classList.contains('in-window'));
  press('!');
  assert.equal(page.call('getMarkdown'), markdown.replace(/\.\n\n$/, '.!\n\n'));

  // Scrolling to a heading far down shows it.
  const heading = page.events('headingsChange').at(-1).headings[WINDOWED_BLOCKS / 2];
  page.call('scrollToPosition', heading.pos);
  assert.ok(view().nodeDOM(heading.pos).classList.contains('in-window'));
  assert.equal(view().nodeDOM(heading.pos).textContent, heading.text, 'drawn once shown');

  page.call('setMarkdown', longDocument(3), '/t/short.md', 'top');
  assert.ok(!view().dom.classList.contains('windowed'));
  assert.equal(view().dom.querySelectorAll('.window-spacer').length, 0);
});

// The engine takes a selection that ends beside thousands of stand-ins minutes to
// set (a selection of everything in a note of 25,000 paragraphs): the blocks at both
// ends of any selection are drawn, and the selection ends in them.
test('everything selected in a long document shows its first and last blocks, and the selection in the page ends in them', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const controller = page.win.Markloom.controller;
  const dom = view().dom;
  const endings = [
    ['a paragraph', ''],
    ['a code block', '```\ncode\n```\n'],
    ['a rule', '---\n'],
  ];
  const selections = [
    ['Ctrl+A', () => keydown('a', { ctrlKey: true })],
    ['the Edit menu', () => page.call('selectAll')],
    ['Undo of everything deleted', () => {
      keydown('a', { ctrlKey: true });
      keydown('Delete');
      assert.equal(page.call('getMarkdown'), '');
      page.call('undo');
    }],
  ];
  for (const [ending, tail] of endings) {
    for (const [how, select] of selections) {
      const name = `${how}, ending in ${ending}`;
      const markdown = longDocument(WINDOWED_BLOCKS) + tail;
      page.call('setMarkdown', markdown, '/t/long.md', 'top');
      while (controller.doc.loading) controller.doc.loadMore(controller.doc.loadGeneration);
      view().focus();
      controller.doc.selectRange(1);
      select();
      const { doc, selection } = view().state;
      assert.deepEqual([selection.from, selection.to], [0, doc.content.size], name);
      const blocks = [...dom.children].filter((el) => !el.matches('.ProseMirror-widget'));
      assert.ok(blocks[0].classList.contains('in-window') && blocks.at(-1).classList.contains('in-window'), name);
      const { anchorNode, focusNode, focusOffset } = page.win.getSelection();
      assert.ok(blocks[0].contains(anchorNode) || anchorNode === dom, name);
      const beforeFocus = focusNode === dom ? dom.childNodes[focusOffset - 1] : null;
      assert.ok(blocks.at(-1).contains(focusNode) || beforeFocus === blocks.at(-1), `${name}: the selection ends in the last block`);
      assert.equal(page.call('getMarkdown'), markdown, name);
    }
  }
});

// A note of a long list is shown in part by its items, as a note of many
// paragraphs is by its blocks: loaded, selected whole, emptied and brought back
// by Undo, with the caret, Ctrl+End, find and the outline reaching items far
// down, whatever kind of list it is.
test('a long list shows only the items near the visible part and the selection, and stays whole', async () => {
  const { LONG_LIST } = await import('../src/viewport.js');
  const controller = page.win.Markloom.controller;
  const count = 1000;
  const list = (marker) => Array.from({ length: count }, (_, i) => `${marker(i)}Item ${i} of the list.${i === 700 ? `\n\n${' '.repeat(marker(i).indexOf(' ') + 1)}## Far heading` : ''}`).join('\n');
  const rows = [
    ['a bullet list', `${list(() => '- ')}\n`, null],
    ['an ordered list from 3', `${list(() => '3. ')}\n`, 3],
    ['a task list after a heading', `# Tasks\n\n${list((i) => (i % 2 ? '- [x] ' : '- [ ] '))}\n`, null],
  ];
  for (const [name, markdown, start] of rows) {
    page.call('setMarkdown', markdown, '/t/list.md', 'top');
    while (controller.doc.loading) controller.doc.loadMore(controller.doc.loadGeneration);
    view().focus();
    const dom = view().dom;
    const listDom = () => dom.querySelector(':scope > .window-open');
    const items = () => [...listDom().children].filter((el) => !el.matches('.ProseMirror-widget'));
    const shownItems = () => items().filter((el) => el.classList.contains('in-window'));
    assert.ok(dom.classList.contains('windowed') && listDom(), name);
    assert.ok(shownItems().length > 0 && shownItems().length < LONG_LIST, `${name}: ${shownItems().length} items shown`);
    assert.equal(shownItems()[0], items()[0], `${name}: the first item is shown`);
    assert.ok(items().filter((el) => el.matches('.window-stand-in')).length > count / 2, `${name}: items never shown are stood in for`);
    assert.equal(listDom().querySelectorAll(':scope > .window-spacer').length, 1, name);
    assert.equal(page.call('getMarkdown'), markdown, `${name}: the whole text, byte for byte`);
    // The numbers of an ordered list's items shown are theirs, not those of their places among the items drawn.
    if (start !== null) assert.deepEqual(shownItems().map((el) => el.getAttribute('value')), shownItems().map((_el, i) => String(start + i)), name);

    // Find and the outline reach an item far down, which is shown and drawn.
    page.call('find', 'Item 900 of');
    const found = view().state.selection.from;
    assert.ok(view().domAtPos(found).node.parentElement.closest('li').classList.contains('in-window'), `${name}: the match is shown`);
    if (start !== null) assert.equal(view().domAtPos(found).node.parentElement.closest('li').getAttribute('value'), String(start + 900), name);
    page.call('clearFind');
    const heading = page.events('headingsChange').at(-1).headings.find((h) => h.text === 'Far heading');
    page.call('scrollToPosition', heading.pos);
    assert.equal(view().nodeDOM(heading.pos).textContent, 'Far heading', `${name}: the heading is drawn once scrolled to`);

    // Everything selected ends in the first and the last item; deleted and brought back, it shows them again.
    for (const step of ['select', 'delete', 'undo']) {
      if (step === 'select') keydown('a', { ctrlKey: true });
      if (step === 'delete') {
        keydown('Delete');
        assert.equal(page.call('getMarkdown'), '', name);
        continue;
      }
      if (step === 'undo') page.call('undo');
      assert.equal(page.call('getMarkdown'), markdown, `${name}, ${step}`);
      const { doc, selection } = view().state;
      assert.deepEqual([selection.from, selection.to], [0, doc.content.size], `${name}, ${step}`);
      const [first, last] = [dom.firstElementChild === listDom() ? items()[0] : dom.firstElementChild, items().at(-1)];
      assert.ok(first.classList.contains('in-window') && last.classList.contains('in-window'), `${name}, ${step}: both ends shown`);
      const { anchorNode, focusNode, focusOffset } = page.win.getSelection();
      assert.ok(dom.firstElementChild.contains(anchorNode) || anchorNode === dom, `${name}, ${step}: the selection starts in the first block`);
      // (Or right after the list, whose last item is shown.)
      const endsAfterList = focusNode === dom && dom.childNodes[focusOffset - 1] === listDom();
      assert.ok(last.contains(focusNode) || endsAfterList, `${name}, ${step}: the selection ends in the last item`);
    }

    // Ctrl+End shows the last item, and typing there writes into it.
    keydown('End', { ctrlKey: true });
    assert.ok(items().at(-1).classList.contains('in-window'), `${name}: the last item is shown`);
    press('!');
    assert.equal(page.call('getMarkdown'), markdown.replace(/\.\n$/, '.!\n'), name);
  }
});

test('Down and Page Down at the end of the part of a long note read so far read on ahead of the caret', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const doc = page.win.Markloom.controller.doc;
  const markdown = longDocument(WINDOWED_BLOCKS * 4);
  for (const [key, init] of [['ArrowDown', {}], ['PageDown', {}], ['PageDown', { shiftKey: true }]]) {
    page.call('setMarkdown', markdown, '/t/long.md', 'top');
    assert.ok(doc.loading, key);
    doc.selectRange(view().state.doc.content.size - 1);
    keydown(key, init);
    const { doc: now, selection } = view().state;
    assert.ok(now.childCount - selection.$head.index(0) > 200, `${key}: ${now.childCount} blocks, the caret in the ${selection.$head.index(0)}th`);
    while (doc.loading) doc.loadMore(doc.loadGeneration);
    assert.equal(page.call('getMarkdown'), markdown, `${key}: the whole text, in order`);
  }
});

test('spell checking is off while a long document is shown in part, and on otherwise', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const rows = [
    ['short', longDocument(3), 'true'],
    ['long', longDocument(WINDOWED_BLOCKS), 'false'],
    ['short after long', longDocument(3), 'true'],
  ];
  for (const [name, markdown, expected] of rows) {
    page.call('setMarkdown', markdown, '/t/spelling.md', 'top');
    const { doc } = page.win.Markloom.controller;
    while (doc.loading) doc.loadMore(doc.loadGeneration);
    assert.equal(view().dom.getAttribute('spellcheck'), expected, name);
    assert.ok(view().dom.classList.contains('markloom-editor'), name);
  }
});

test('code blocks and code spans are never spell checked, nor is their code in an export', () => {
  page.call('setMarkdown', 'Call `fooBar` now.\n\n```js\nlet qux = 1;\n```\n', '/t/code.md', 'top');
  const checked = (selector) => view().dom.querySelector(selector).getAttribute('spellcheck');
  assert.deepEqual([checked('p > code'), checked('pre')], ['false', 'false']);
  assert.doesNotMatch(page.call('getExportHTML', '', 'Code', false), /spellcheck/);
});

// The caret just after the first occurrence of `text`.
function caretAfter(text) {
  let at = -1;
  view().state.doc.descendants((node, pos) => {
    if (at < 0 && node.isText && node.text.includes(text)) at = pos + node.text.indexOf(text) + text.length;
    return at < 0;
  });
  assert.ok(at >= 0, text);
  page.win.Markloom.controller.doc.selectRange(at);
}

test('Tab and Shift+Tab keep a tight list tight and keep its marker', () => {
  const rows = [
    // name, Markdown, caret after, typed after Return first (null: no Return), saved after Tab, after Shift+Tab
    ['dashes', '- one\n- two\n- three\n', 'two', null, '- one\n  - two\n- three\n', '- one\n- two\n- three\n'],
    ['pluses', '+ one\n+ two\n', 'two', null, '+ one\n  + two\n', '+ one\n+ two\n'],
    ['parenthesis numbers', '1) one\n2) two\n', 'two', null, '1) one\n   1) two\n', '1) one\n2) two\n'],
    ['item made in the editor', '- one\n', 'one', 'two', '- one\n  - two\n', '- one\n- two\n'],
    ['loose list', '- one\n\n- two\n\n- three\n', 'three', null, '- one\n\n- two\n  - three\n', '- one\n\n- two\n\n- three\n'],
    // (Its box lets the new task end the line before it, as text would.)
    ['empty task made in the editor', '- [ ] one\n- [ ] three\n', 'one', '', '- [ ] one\n  - [ ] &#x20;\n- [ ] three\n', '- [ ] one\n- [ ] &#x20;\n- [ ] three\n'],
  ];
  for (const [name, markdown, after, typed, indented, outdented] of rows) {
    page.call('setMarkdown', markdown, '/t/list.md', 'top');
    caretAfter(after);
    if (typed !== null) {
      keydown('Enter');
      press(typed);
    }
    keydown('Tab');
    assert.equal(page.call('getMarkdown'), indented, `${name}: Tab`);
    keydown('Tab', { shiftKey: true });
    assert.equal(page.call('getMarkdown'), outdented, `${name}: Shift+Tab`);
  }
  // Shift+Tab on a top-level item takes it out of the list: both parts keep the marker.
  page.call('setMarkdown', '- one\n- two\n- three\n', '/t/list.md', 'top');
  caretAfter('two');
  keydown('Tab', { shiftKey: true });
  assert.equal(page.call('getMarkdown'), '- one\n\ntwo\n\n- three\n');
});

test('Tab outside lists and tables keeps the caret in the text: code takes a tab, other text nothing', () => {
  const rows = [
    // name, Markdown, caret after, Shift, saved after the key and "X"
    ['paragraph', 'first\n', 'first', false, 'firstX\n'],
    ['start of a paragraph', 'first\n', '', false, 'Xfirst\n'],
    ['heading', '# Head\n\nbody\n', 'Head', false, '# HeadX\n\nbody\n'],
    ['quote', '> quoted\n', 'quoted', false, '> quotedX\n'],
    ['first list item, which cannot indent', '- one\n- two\n', 'one', false, '- oneX\n- two\n'],
    ['Shift+Tab in a paragraph', 'first\n', 'first', true, 'firstX\n'],
    ['code block', '```\nlet a;\n```\n', 'let', false, '```\nlet\tX a;\n```\n'],
  ];
  for (const [name, markdown, after, shiftKey, saved] of rows) {
    page.call('setMarkdown', markdown, '/t/tab.md', 'top');
    if (after) caretAfter(after);
    else page.win.Markloom.controller.doc.selectRange(1);
    const event = new page.win.KeyboardEvent('keydown', { key: 'Tab', shiftKey, bubbles: true, cancelable: true });
    view().dom.dispatchEvent(event);
    assert.ok(event.defaultPrevented, `${name}: the key stays in the editor`);
    press('X');
    assert.equal(page.call('getMarkdown'), saved, name);
  }
});

test('Return in a task item starts an open task, whatever the tick of the item it leaves', () => {
  const rows = [
    // name, Markdown, caret after, saved after Return and "new"
    ['end of a ticked task', '- [x] done\n', 'done', '- [x] done\n- [ ] new\n'],
    ['middle of a ticked task', '- [x] done\n', 'do', '- [x] do\n- [ ] newne\n'],
    ['end of an open task', '- [ ] open\n- [x] done\n', 'open', '- [ ] open\n- [ ] new\n- [x] done\n'],
  ];
  for (const [name, markdown, after, saved] of rows) {
    page.call('setMarkdown', markdown, '/t/tasks.md', 'top');
    caretAfter(after);
    keydown('Enter');
    press('new');
    assert.equal(page.call('getMarkdown'), saved, name);
  }
  // At the start of a ticked task the item opened is the empty one before it.
  page.call('setMarkdown', '- [x] done\n', '/t/tasks.md', 'top');
  page.win.Markloom.controller.doc.selectRange(3);
  keydown('Enter');
  const items = [];
  view().state.doc.descendants((node) => { if (node.type.name === 'list_item') items.push([node.textContent, node.attrs.checked]); });
  assert.deepEqual(items, [['', false], ['done', true]]);
});

// The paragraph's text and formulas, in order.
function inlines() {
  const parts = [];
  view().state.doc.descendants((node) => {
    if (node.isInline) parts.push(node.isText ? node.text : `[${node.type.name} ${node.attrs.value}]`);
  });
  return parts.join('');
}

test('a closing dollar right after TeX types a formula; dollars of prices stay text and read back as text', () => {
  const rows = [
    // typed at the end of "a", saved
    [' $x^2$ b', 'a $x^2$ b\n'],
    [' costs $5 and $6', 'a costs \\$5 and \\$6\n'],
    [' costs $5 and $6 ', 'a costs \\$5 and \\$6 \n'],
    [' $ x$ and $x $', 'a \\$ x\\$ and \\$x \\$\n'],
    [' \\$x$', 'a \\\\\\$x\\$\n'],
  ];
  for (const [typed, saved] of rows) {
    page.call('setMarkdown', 'a\n', '/t/math.md', 'top');
    caretAfter('a');
    press(typed);
    const markdown = page.call('getMarkdown');
    assert.equal(markdown, saved, typed);
    const shown = inlines();
    page.call('setMarkdown', markdown, '/t/math.md', 'top');
    // Reading drops a paragraph's trailing spaces.
    assert.equal(inlines(), shown.trimEnd(), `${typed}: reads back as typed`);
  }
});

test('Code turned on at the caret codes all that is typed until it is turned off or the caret moves', () => {
  const typeKeys = (text) => {
    for (const ch of text) {
      press(ch);
      keydown('Shift'); // each key on its own, as typed at a human pace
    }
  };
  page.call('setMarkdown', 'Run\n', '/t/code.md', 'top');
  caretAfter('Run');
  typeKeys(' ');
  page.call('applyFormat', 'code');
  typeKeys('car');
  page.call('applyFormat', 'code');
  typeKeys(' now ');
  assert.equal(page.call('getMarkdown'), 'Run `car` now \n');

  page.call('applyFormat', 'code');
  typeKeys('x');
  page.win.Markloom.controller.doc.selectRange(2);
  caretAfter('x');
  typeKeys('y');
  assert.equal(page.call('getMarkdown'), 'Run `car` now `x`y\n', 'the caret moved: typing is plain again');
});

test('a click below a final code block puts the caret on a new line that is no edit until typed on', () => {
  const text = '# End\n\n```\ncode\n```\n';
  page.call('setMarkdown', text, '/t/end.md', 'top');
  const doc = page.win.document;
  Object.defineProperty(doc.documentElement, 'clientWidth', { value: 800, configurable: true });
  const changes = () => page.events('docChanged').length;
  const before = changes();
  doc.body.dispatchEvent(new page.win.MouseEvent('mousedown', { button: 0, detail: 1, clientX: 20, clientY: 500, bubbles: true, cancelable: true }));
  const { $from } = view().state.selection;
  assert.deepEqual([$from.parent.type.name, $from.index(0)], ['paragraph', 2], 'the caret is after the code block');
  assert.equal(changes(), before, 'no edit reported');
  assert.equal(page.call('getMarkdown'), text);
  press('x');
  keydown('Shift');
  assert.equal(changes(), before + 1);
  assert.equal(page.call('getMarkdown'), `${text}\nx\n`);
  delete doc.documentElement.clientWidth;
});

test('a press on the page around the text puts the caret at the nearest place in the text and gives the text the keyboard', () => {
  page.call('setMarkdown', '# Head\n\nmiddle\n', '/t/margin.md', 'top');
  const doc = page.win.document;
  const v = view();
  const middle = v.state.doc.content.size - 1;
  // The layout jsdom does not make: a page of 1000 by 800 pixels, the text in a
  // column from 100 to 800 across and 50 to 600 down, and the engine's place
  // for any point of it (the end of "middle").
  Object.defineProperty(doc.documentElement, 'clientWidth', { value: 1000, configurable: true });
  Object.defineProperty(doc.documentElement, 'clientHeight', { value: 800, configurable: true });
  v.dom.getBoundingClientRect = () => ({ left: 100, right: 800, top: 50, bottom: 600, width: 700, height: 550 });
  let asked = null;
  v.posAtCoords = (coords) => {
    asked = coords;
    return { pos: middle, inside: -1 };
  };
  const popUp = doc.body.appendChild(doc.createElement('div'));
  const rows = [
    // where the press lands; the point of the column asked for, or null when the press is left alone
    ['above the text', { target: doc.getElementById('editor'), clientX: 300, clientY: 10 }, { left: 300, top: 51 }],
    ['left of the column', { target: doc.body, clientX: 20, clientY: 300 }, { left: 101, top: 300 }],
    ['below and right of the column', { target: doc.documentElement, clientX: 900, clientY: 700 }, { left: 799, top: 599 }],
    ['a double click beside the column', { target: doc.body, clientX: 20, clientY: 300, detail: 2 }, { left: 101, top: 300 }],
    ['a pop-up over the page', { target: popUp, clientX: 20, clientY: 300 }, null],
    ['the vertical scroll bar', { target: doc.documentElement, clientX: 1000, clientY: 300 }, null],
    ['the horizontal scroll bar', { target: doc.documentElement, clientX: 300, clientY: 800 }, null],
    ['the right button', { target: doc.body, clientX: 20, clientY: 300, button: 2 }, null],
  ];
  for (const [name, { target, ...init }, point] of rows) {
    page.win.Markloom.controller.doc.selectRange(2);
    v.dom.blur();
    asked = null;
    const press = new page.win.MouseEvent('mousedown', { button: 0, detail: 1, bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(press);
    assert.deepEqual(asked && { ...asked }, point, name);
    assert.equal(press.defaultPrevented, Boolean(point), `${name}: the engine's own handling`);
    if (!point) continue;
    assert.deepEqual([v.state.selection.from, v.state.selection.to], [middle, middle], `${name}: the caret`);
    assert.equal(doc.activeElement, v.dom, `${name}: the text has the keyboard`);
  }
  page.call('setReadOnly', true);
  doc.body.dispatchEvent(new page.win.MouseEvent('mousedown', { button: 0, clientX: 20, clientY: 300, bubbles: true, cancelable: true }));
  assert.equal(v.state.selection.from, 2, 'read-only: left to the engine');
  page.call('setReadOnly', false);
  popUp.remove();
  delete v.dom.getBoundingClientRect;
  delete v.posAtCoords;
  delete doc.documentElement.clientWidth;
  delete doc.documentElement.clientHeight;
});

test('a loaded text reads its dollars by the rule typing follows, and is written back as it was', () => {
  const rows = [
    ['Costs $5 and $6.', 'Costs $5 and $6.'],
    ['Area $x^2$, then $y$.', 'Area [math_inline x^2], then [math_inline y].'],
    ['From $5 to $x$ now', 'From $5 to [math_inline x] now'],
    ['$ x$ and $x $', '$ x$ and $x $'],
    ['$x$5 costs', '$x$5 costs'],
    ['Sum $$a + b$$ here', 'Sum [math_inline a + b] here'],
  ];
  for (const [markdown, shown] of rows) {
    page.call('setMarkdown', `${markdown}\n`, '/t/read.md', 'top');
    assert.equal(inlines(), shown, markdown);
    assert.equal(page.call('getMarkdown'), `${markdown}\n`, `${markdown}: bytes kept`);
  }
});

test('a formula opens its source when selected, takes typing there, and closes on Escape, Return or the arrows; an empty one goes', async () => {
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  const field = () => page.win.document.querySelector('.math-source-field');
  const key = (name) => field().dispatchEvent(new page.win.KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
  const typeIntoField = (text) => {
    field().value += text;
    field().dispatchEvent(new page.win.Event('input', { bubbles: true }));
  };
  page.call('setMarkdown', 'Keep $a+b$ here.\n', '/t/f.md', 'top');
  page.win.Markloom.controller.doc.selectRange(3);

  // Inserted, a block has its (empty) source open, with the keyboard's focus.
  page.call('insertMathBlock');
  await settle();
  assert.equal(page.win.document.activeElement, field());
  typeIntoField('E=mc^2');
  assert.equal(page.call('getMarkdown'), 'Keep $a+b$ here.\n\n$$\nE=mc^2\n$$\n');
  key('Escape');
  await settle();
  assert.equal(field(), null, 'closed');
  assert.equal(view().state.selection.$from.parent.type.name, 'paragraph', 'the caret is in a paragraph after it');

  // Reached with the arrow from before it, an inline formula opens with the caret at
  // its start; typed into, it changes alone; Return puts the caret after it.
  let inline = -1;
  view().state.doc.descendants((node, pos) => { if (node.type.name === 'math_inline') inline = pos; });
  page.win.Markloom.controller.doc.selectRange(inline);
  keydown('ArrowRight', { keyCode: 39 });
  await settle();
  assert.deepEqual([field().value, field().selectionStart], ['a+b', 0]);
  typeIntoField('+c');
  key('Enter');
  await settle();
  assert.equal(field(), null);
  assert.equal(view().state.selection.head, inline + 1);
  assert.equal(page.call('getMarkdown'), 'Keep $a+b+c$ here.\n\n$$\nE=mc^2\n$$\n');

  // Left empty, a formula goes, however it is left.
  for (const leave of ['Escape', 'ArrowUp', 'ArrowLeft']) {
    page.win.Markloom.controller.doc.selectRange(3);
    page.call('insertMathBlock');
    await settle();
    key(leave);
    await settle();
    assert.equal(view().state.doc.child(1).type.name, 'math_block', leave);
    assert.equal(page.call('getMarkdown'), 'Keep $a+b+c$ here.\n\n$$\nE=mc^2\n$$\n', leave);
  }
});

test('an edit in a long paragraph or code block writes only the changed characters into its text on screen', () => {
  const words = (separator) => {
    let out = '';
    for (let i = 0; out.length < 64 * 1024; i++) out += `word${i}${separator}`;
    return out.trimEnd();
  };
  const { CharacterData } = page.win;
  const replaceData = CharacterData.prototype.replaceData;
  const data = Object.getOwnPropertyDescriptor(CharacterData.prototype, 'data');
  const value = Object.getOwnPropertyDescriptor(page.win.Node.prototype, 'nodeValue');
  let written = 0;
  CharacterData.prototype.replaceData = function (offset, count, text) {
    written += text.length;
    return replaceData.call(this, offset, count, text);
  };
  const counting = (descriptor) => ({ ...descriptor, set(text) { written += String(text).length; descriptor.set.call(this, text); } });
  Object.defineProperty(CharacterData.prototype, 'data', counting(data));
  Object.defineProperty(page.win.Node.prototype, 'nodeValue', counting(value));
  try {
    const rows = [
      // [shape, markdown, the edit at the block's middle: [characters deleted, text put in]]
      ['a typed letter in a one-line paragraph', `${words(' ')}\n`, [0, 'x']],
      ['a deleted word in a one-line paragraph', `${words(' ')}\n`, [6, '']],
      ['a replaced letter in a fenced code block', `\`\`\`\n${words('\n')}\n\`\`\`\n`, [1, 'y']],
    ];
    for (const [shape, markdown, [deleted, text]] of rows) {
      page.call('setMarkdown', markdown, '/t/long-block.md', 'top');
      const block = view().dom.firstElementChild;
      const textNodes = () => [...block.querySelectorAll('*'), block].flatMap((el) => [...el.childNodes].filter((n) => n.nodeType === 3));
      const before = textNodes();
      const from = 1 + Math.floor(view().state.doc.firstChild.content.size / 2);
      written = 0;
      view().dispatch(view().state.tr.insertText(text, from, from + deleted));
      assert.deepEqual(textNodes(), before, `${shape}: the same text nodes`);
      assert.equal(block.textContent, view().state.doc.firstChild.textContent, shape);
      assert.ok(written <= text.length, `${shape}: ${written} characters written`);
    }
  } finally {
    CharacterData.prototype.replaceData = replaceData;
    Object.defineProperty(CharacterData.prototype, 'data', data);
    Object.defineProperty(page.win.Node.prototype, 'nodeValue', value);
  }
});

// A note given back with the place it was left at (Back, Forward, a page that started
// again) has its caret there, so what is typed next goes where it went before; the place
// is taken with the text, both as the page holds them at that moment.
// The position at the end of the top-level block holding just this text.
function endOfBlock(text) {
  let at = -1;
  view().state.doc.forEach((node, pos) => (at = node.textContent === text ? pos + 1 + text.length : at));
  return at;
}

test('a place taken with the text puts the caret back where it was, also in a long document being read', async () => {
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  const doc = page.win.Markloom.controller.doc;
  page.call('setMarkdown', '# Alpha\n\nFirst.\n\nSecond.\n', '/t/alpha.md', 'top');
  doc.selectRange(endOfBlock('Second.'));
  press(' typed');
  const { markdown, place } = page.call('getMarkdownAndPlace');
  assert.equal(markdown, '# Alpha\n\nFirst.\n\nSecond. typed\n');
  assert.equal(place.anchor, view().state.selection.anchor);
  assert.equal(place.head, place.anchor);
  assert.deepEqual(page.call('getPlace'), place, 'the place alone, as it is taken with the text');

  page.call('setMarkdown', 'Another note.\n', '/t/beta.md', 'top');
  const changes = page.events('docChanged').length;
  page.call('setMarkdown', markdown, '/t/alpha.md', null);
  assert.equal(page.call('setPlace', place, 1), true, 'the caret is at the place at once');
  press('!');
  assert.equal(page.call('getMarkdown'), '# Alpha\n\nFirst.\n\nSecond. typed!\n');
  assert.equal(page.events('docChanged').length, changes + 1, 'putting the caret back is no edit');

  // Past the end of a shorter text, the caret goes to its end; what is no place changes nothing.
  page.call('setMarkdown', 'Short.\n', '/t/alpha.md', null);
  page.call('setPlace', place);
  press('?');
  assert.equal(page.call('getMarkdown'), 'Short.?\n');
  for (const notAPlace of [null, {}, { anchor: -1, head: 0, top: 0 }, { anchor: 'x', head: 1, top: 0 }]) page.call('setPlace', notAPlace);
  press('.');
  assert.equal(page.call('getMarkdown'), 'Short.?.\n');

  // In a long document still being read, a place past the part shown is taken once its part is in.
  // The page says when it has read the whole note, not before, naming it by how many notes it
  // was given: one replaced before it was read whole is never said read.
  const long = longDocument(WINDOWED_BLOCKS);
  const read = page.events('noteRead').length;
  page.call('setMarkdown', long, '/t/long.md', 'top');
  page.call('setMarkdown', long, '/t/long.md', 'top');
  assert.ok(doc.loading);
  assert.equal(page.events('noteRead').length, read);
  while (doc.loading) doc.loadMore(doc.loadGeneration);
  assert.deepEqual(page.events('noteRead').slice(read), [{ given: page.win.Markloom.controller.notesGiven }]);
  const last = `Text of part ${WINDOWED_BLOCKS - 1}.`;
  const lastAt = endOfBlock(last);
  page.call('setMarkdown', long, '/t/long.md', null);
  assert.ok(doc.loading && view().state.doc.content.size < lastAt);
  // Not yet: the page says when, naming the call, and a text read meanwhile comes with that place.
  const restored = page.events('placeRestored').length;
  assert.equal(page.call('setPlace', { anchor: lastAt, head: lastAt, top: 0 }, 7), false);
  assert.equal(page.call('getMarkdownAndPlace').place.head, lastAt);
  assert.equal(page.call('getPlace').head, lastAt);
  while (doc.loading) doc.loadMore(doc.loadGeneration);
  assert.equal(view().state.selection.head, lastAt);
  assert.deepEqual(page.events('placeRestored').slice(restored), [{ id: 7 }]);
  press('!');
  assert.ok(page.call('getMarkdown').includes(`${last}!\n`));

  // The same text given in parts: its start, then the rest, the place past the start.
  const start = long.slice(0, long.indexOf('\n', 4000) + 1);
  page.call('setMarkdown', start, '/t/long.md', null, long.length - start.length);
  assert.equal(page.call('setPlace', { anchor: lastAt, head: lastAt, top: 0 }, 8), false);
  page.call('appendMarkdown', long.slice(start.length));
  while (doc.loading) doc.loadMore(doc.loadGeneration);
  assert.equal(view().state.selection.head, lastAt);
  assert.deepEqual(page.events('placeRestored').slice(restored + 1), [{ id: 8 }]);

  // Replaced (reloaded from the file) before the part holding the place was read: the place
  // is put back in the text that replaces it, and the page says so.
  page.call('setMarkdown', long, '/t/long.md', null);
  assert.equal(page.call('setPlace', { anchor: lastAt, head: lastAt, top: 0 }, 9), false);
  page.call('replaceContent', `${long}\nAppended.\n`, '/t/long.md');
  assert.equal(view().state.selection.head, lastAt);
  assert.deepEqual(page.events('placeRestored').slice(restored + 2), [{ id: 9 }]);
  press('?');
  assert.ok(page.call('getMarkdown').includes(`${last}?\n`));
});

test('a place given with a document while the editor is being built is where the caret starts', async () => {
  const { openPage: open } = await import('./support/page.mjs');
  const building = await open({
    setup: (win) => {
      const handler = win.webkit.messageHandlers.tessaryn;
      const post = handler.postMessage;
      handler.postMessage = (message) => {
        post(message);
        if (message.type !== 'listening') return;
        win.Markloom._bridge.dispatch({ method: 'setMarkdown', args: ['# Early\n\nText.\n', '/tmp/early.md', null] });
        win.Markloom._bridge.dispatch({ method: 'setPlace', args: [{ anchor: 12, head: 12, top: 0 }, 3] });
      };
    },
  });
  assert.equal(building.win.Markloom.controller.doc.view.state.selection.head, 12);
  assert.equal(building.call('getMarkdownAndPlace').place.anchor, 12);
  // Given before the editor existed, the place is taken once it does, and the page says so.
  assert.deepEqual(building.events('placeRestored'), [{ id: 3 }]);
  building.close();
});

test('a long text is drawn as runs of bounded length, which a key keeps, writing into its own; lines and code are left whole', async () => {
  const { RUN } = await import('../src/text-runs.js');
  const runs = () => [...view().dom.querySelectorAll('p .text-run')];
  const bounded = (what) => {
    const paragraph = view().dom.querySelector('p');
    assert.equal(runs().map((run) => run.textContent).join(''), paragraph.textContent, what);
    assert.ok(runs().every((run) => run.textContent.length <= 2 * RUN), what);
    assert.ok(paragraph.textContent.length - runs().reduce((sum, run) => sum + run.textContent.length, 0) <= RUN, what);
  };
  const text = 'words to wrap, '.repeat(Math.ceil((3 * RUN) / 15));
  page.call('setMarkdown', `${text.trim()}\n`, '/t/line.md', 'top');
  bounded('as read');
  const before = runs();
  const middle = Math.floor(text.length / 2);
  view().dispatch(view().state.tr.insertText('x', middle));
  bounded('after a key');
  assert.ok(runs().every((run, i) => run === before[i]) && runs().filter((run) => run.textContent.includes('x')).length === 1);
  view().dispatch(view().state.tr.insertText('y'.repeat(3 * RUN), middle));
  bounded('after a long paste');
  view().dispatch(view().state.tr.insertText('z', view().state.doc.content.size - 1));
  bounded('typed at its end');
  assert.ok(page.call('getMarkdown').endsWith('wrap,z\n'));
  // A paragraph of many short lines is drawn as they are: each line is a short run already.
  const lines = Array.from({ length: Math.ceil((2 * RUN) / 14) }, (_, i) => `line ${i} of words`).join('\n');
  page.call('setMarkdown', `${lines}\n`, '/t/lines.md', 'top');
  assert.ok(view().dom.querySelector('p').textContent.length > 2 * RUN);
  assert.equal(view().dom.querySelectorAll('.text-run').length, 0);
  assert.equal(page.call('getMarkdown'), `${lines}\n`);
  // Code, whose lines the engine lays out each on its own, is left whole.
  page.call('setMarkdown', `\`\`\`\n${'call(1, "code");\n'.repeat(Math.ceil((3 * RUN) / 16))}\`\`\`\n`, '/t/code.md', 'top');
  assert.ok(view().dom.querySelector('pre').textContent.length > 3 * RUN);
  assert.equal(view().dom.querySelectorAll('.text-run').length, 0);
});
