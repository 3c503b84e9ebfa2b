// What the page keeps in sight: the line being written with the block drawn around it,
// the caret's line when the page is made shorter, a found match in the middle; and Undo
// and Redo from wherever the caret is.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';
import { keepInSight } from '../src/in-sight.js';

// A window `height` tall whose text shows below a bar `inset` tall; it records its scrolls.
function fakeWindow(height, inset = 0) {
  const win = {
    innerHeight: height,
    scrolled: [],
    document: { documentElement: {} },
    getComputedStyle: () => ({ getPropertyValue: (name) => (name === '--top-inset' ? ` ${inset}px` : '') }),
    scrollBy: (_x, y) => win.scrolled.push(y),
  };
  return win;
}

test('the line being written comes into sight with the block below it when both fit, the line first', () => {
  const rows = [
    // [what, window height, top inset, line, block, scrolled by]
    ['all in sight', 600, 0, { top: 300, bottom: 320 }, { top: 280, bottom: 400 }, []],
    ['the rest of a table below the window', 600, 0, { top: 570, bottom: 595 }, { top: 560, bottom: 700 }, [105]],
    ['a block taller than the window, its line in sight: nothing moves', 600, 0, { top: 570, bottom: 595 }, { top: 560, bottom: 2000 }, []],
    ['a block taller than the window, its line below it: the least scroll', 600, 0, { top: 610, bottom: 635 }, { top: -900, bottom: 2000 }, [40]],
    ['a line above the window', 600, 0, { top: -40, bottom: -20 }, { top: -60, bottom: 10 }, [-45]],
    ['a line under the bar over the top', 600, 40, { top: 20, bottom: 40 }, { top: 20, bottom: 60 }, [-25]],
    ['a paragraph: the line alone', 600, 0, { top: 590, bottom: 610 }, { top: 590, bottom: 610 }, [15]],
  ];
  for (const [what, height, inset, line, block, scrolled] of rows) {
    const win = fakeWindow(height, inset);
    keepInSight(win, line, block);
    assert.deepEqual(win.scrolled, scrolled, what);
  }
});

let page;
before(async () => {
  page = await openPage({ config: { commandKeys: [
    { key: 'z', ctrl: true, alt: false, shift: false, meta: false, method: 'undo', args: [] },
    { key: 'z', ctrl: true, alt: false, shift: true, meta: false, method: 'redo', args: [] },
  ] } });
});
after(() => page.close());

const view = () => page.win.Markloom.controller.doc.view;

// Lays the text out as one tall column: position p is at p * 10 px from the document's
// top, in a window 600 px tall that scrolls as asked.
function layOut() {
  const win = page.win;
  let scrollY = 0;
  const scrolls = [];
  Object.defineProperty(win, 'innerHeight', { value: 600, configurable: true });
  win.scrollBy = (_x, y) => {
    scrollY += y;
    scrolls.push(y);
  };
  view().coordsAtPos = (pos) => ({ top: pos * 10 - scrollY, bottom: pos * 10 + 8 - scrollY, left: 0, right: 0 });
  return { scrolls, scrollTo: (y) => (scrollY = y), at: (pos) => pos * 10 - scrollY };
}

// Lays out the top-level blocks' elements as the column does, from their position down to
// their end, and every other element as the window, until the returned function is called.
function layOutBlocks(layout) {
  const proto = page.win.Element.prototype;
  const own = proto.getBoundingClientRect;
  proto.getBoundingClientRect = function rect() {
    let box = null;
    view().state.doc.forEach((node, pos) => {
      if (view().nodeDOM(pos) === this) box = { top: layout.at(pos), bottom: layout.at(pos + node.nodeSize), left: 0, right: 0, width: 0, height: 0 };
    });
    return box ?? { top: 0, bottom: 600, left: 0, right: 800, width: 800, height: 600 };
  };
  // What the editor measures the window by when it brings the caret into sight itself.
  Object.defineProperty(page.win, 'visualViewport', { value: { width: 800, height: 600 }, configurable: true });
  return () => {
    proto.getBoundingClientRect = own;
    delete page.win.visualViewport;
  };
}

test('typing in a block taller than the window leaves the view still; a block inserted comes into sight once', () => {
  const lines = Array.from({ length: 150 }, (_, i) => `line ${String(i).padStart(3, '0')}`);
  page.call('setMarkdown', `Intro.\n\n\`\`\`\n${lines.join('\n')}\n\`\`\`\n\nAfter.\n`, '/t/tall.md', 'top');
  const layout = layOut();
  const restore = layOutBlocks(layout);
  view().focus();
  try {
    const doc = () => page.win.Markloom.controller.doc;
    const type = (text) => view().dispatch(view().state.tr.insertText(text).scrollIntoView());
    const endOf = (text) => {
      let at = -1;
      view().state.doc.descendants((node, pos) => {
        if (at < 0 && node.isText && node.text.includes(text)) at = pos + node.text.indexOf(text) + text.length;
      });
      return at;
    };
    // A line in the middle of the block, in the middle of the window: keys leave it there.
    const middle = endOf('line 075');
    layout.scrollTo(middle * 10 - 300);
    doc().selectRange(middle);
    type('x');
    type('y');
    assert.deepEqual(layout.scrolls, [], 'typing in sight');
    assert.equal(layout.at(middle), 300);
    // The caret moved below the window goes just into sight, not to the top.
    const below = endOf('line 107');
    const shownAt = layout.at(below);
    assert.ok(shownAt > 600, `line 107 at ${shownAt}`);
    view().dispatch(view().state.tr.setSelection(view().state.selection.constructor.create(view().state.doc, below)).scrollIntoView());
    assert.deepEqual(layout.scrolls, [shownAt + 8 + 5 - 600]);

    // A table inserted at the bottom of the window: its rows below come into sight with it.
    page.call('setMarkdown', `${Array.from({ length: 40 }, (_, i) => `Line ${i}.`).join('\n\n')}\n`, '/t/table.md', 'top');
    const last = endOf('Line 39.');
    layout.scrollTo(last * 10 - 580);
    layout.scrolls.length = 0;
    doc().selectRange(last);
    page.call('insertTable');
    const table = view().state.doc.lastChild;
    const tableEnd = view().state.doc.content.size;
    assert.equal(table.type.name, 'table');
    assert.equal(layout.at(tableEnd), 600 - 5, 'the table\'s bottom in sight');
    // Typed into, then read from further up: the next key does not bring its bottom back.
    type('Name');
    layout.scrollTo(-layout.at(0) - 100);
    layout.scrolls.length = 0;
    type('s');
    assert.deepEqual(layout.scrolls, []);
  } finally {
    restore();
    // The keyboard leaves the text, as for the other tests.
    view().dom.blur();
    page.win.getSelection().removeAllRanges();
    page.win.document.dispatchEvent(new page.win.Event('selectionchange'));
  }
});

test('a found match out of sight is scrolled into the middle; one in sight stays where it is', () => {
  const lines = Array.from({ length: 80 }, (_, i) => (i === 60 ? 'The zebra crossing.' : `Line ${i}.`));
  page.call('setMarkdown', `${lines.join('\n\n')}\n`, '/t/find.md', 'top');
  const layout = layOut();
  page.call('find', 'zebra');
  const match = view().state.selection;
  assert.equal(view().state.doc.textBetween(match.from, match.to), 'zebra');
  assert.equal(layout.scrolls.length, 1);
  const middle = (layout.at(match.from) + layout.at(match.to) + 8) / 2;
  assert.ok(Math.abs(middle - 300) <= 1, `the match's middle at ${middle}`);

  page.call('find', 'Line 3.');
  layout.scrollTo(0);
  layout.scrolls.length = 0;
  page.call('find', 'Line 2.');
  assert.deepEqual(layout.scrolls, [], 'a match in sight');
  page.call('clearFind');
});

test('a page made shorter keeps the caret in sight when it was, and only then', () => {
  page.call('setMarkdown', `${Array.from({ length: 80 }, (_, i) => `Line ${i}.`).join('\n\n')}\n`, '/t/short.md', 'top');
  const layout = layOut();
  const shorten = (height) => {
    Object.defineProperty(page.win, 'innerHeight', { value: height, configurable: true });
    page.win.dispatchEvent(new page.win.Event('resize'));
  };
  // The caret's line at the bottom of the window, then a notice above the text.
  page.win.Markloom.controller.doc.selectRange(58);
  shorten(600);
  assert.equal(layout.at(58), 580);
  shorten(550);
  assert.deepEqual(layout.scrolls, [588 + 5 - 550]);

  // A caret out of sight stays out of sight.
  layout.scrolls.length = 0;
  page.win.Markloom.controller.doc.selectRange(200);
  shorten(500);
  assert.deepEqual(layout.scrolls, []);
});

test('Undo and Redo keys step through the note wherever the caret is', async () => {
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  const key = (target, shift) => target.dispatchEvent(new page.win.KeyboardEvent('keydown', {
    key: shift ? 'Z' : 'z', code: 'KeyZ', ctrlKey: true, shiftKey: shift, bubbles: true, cancelable: true,
  }));
  const focused = () => page.win.document.activeElement;
  // Types after the first `text` of the note.
  const typeAfter = (text, typed) => {
    let at = -1;
    view().state.doc.descendants((node, pos) => {
      if (at < 0 && node.isText && node.text.includes(text)) at = pos + node.text.indexOf(text) + text.length;
    });
    page.win.Markloom.controller.doc.selectRange(at);
    view().dispatch(view().state.tr.insertText(typed));
  };
  const rows = [
    // [place, note, the text the caret goes after, the note after typing]
    ['paragraph', 'One\n', 'One', 'Oney\n'],
    ['heading', '## Head\n', 'Head', '## Heady\n'],
    ['list item', '- item\n', 'item', '- itemy\n'],
    ['code block', '```\ncode\n```\n', 'code', '```\ncodey\n```\n'],
    ['table cell', '| a | b |\n| - | - |\n| 1 | 2 |\n', '2', '| a | b |\n| - | - |\n| 1 | 2y |\n'],
  ];
  for (const [place, markdown, text, typed] of rows) {
    page.call('setMarkdown', markdown, `/t/${place}.md`, 'top');
    typeAfter(text, 'y');
    assert.equal(page.call('getMarkdown'), typed, place);
    key(view().dom, false);
    assert.equal(page.call('getMarkdown'), markdown, `${place}: undone`);
    key(view().dom, true);
    assert.equal(page.call('getMarkdown'), typed, `${place}: redone`);
  }

  // In a formula's source, opened afresh by Undo: the keys are the note's, not the field's.
  for (const [place, markdown, selector] of [['math block', '$$\nx\n$$\n\nEnd.\n', '.math-block'], ['inline formula', 'Keep $x$ here.\n\nEnd.\n', '.math-inline']]) {
    page.call('setMarkdown', markdown, `/t/${place}.md`, 'top');
    let formula = -1;
    view().state.doc.descendants((node, pos) => { if (node.type.name.startsWith('math')) formula = pos; });
    // Selected, the formula opens its source; typed into, the source changes the note.
    const Selection = Object.getPrototypeOf(view().state.selection.constructor);
    view().dispatch(view().state.tr.setSelection(Selection.fromJSON(view().state.doc, { type: 'node', anchor: formula })));
    await settle();
    assert.ok(page.win.document.querySelector(`${selector} .math-source-field`), place);
    focused().value += 'y';
    focused().dispatchEvent(new page.win.Event('input', { bubbles: true }));
    const changed = page.call('getMarkdown');
    assert.notEqual(changed, markdown, place);
    // Left, then two Undos' worth: the change undone puts the caret back in the formula.
    focused().dispatchEvent(new page.win.KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    await settle();
    key(view().dom, false);
    assert.equal(page.call('getMarkdown'), markdown, `${place}: undone`);
    await settle();
    assert.ok(focused()?.classList.contains('math-source-field'), `${place}: its source is open`);
    key(focused(), true);
    assert.equal(page.call('getMarkdown'), changed, `${place}: redone from its source`);
    key(focused(), false);
    assert.equal(page.call('getMarkdown'), markdown, `${place}: undone from its source`);
  }
});
