// Undo takes back what was typed in one run as one change, wherever it was
// typed: in text, and in a formula's source.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const view = () => page.win.Markloom.controller.doc.view;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

// Keys typed in one run: at one moment for the page, however slowly the test runs.
function inOneRun(type) {
  const { Date } = page.win;
  const now = Date.now;
  const moment = now();
  Date.now = () => moment;
  try {
    type();
  } finally {
    Date.now = now;
  }
}

function positionOf(predicate) {
  let at = -1;
  view().state.doc.descendants((node, pos) => {
    if (at < 0 && predicate(node)) at = pos;
    return at < 0;
  });
  assert.ok(at >= 0);
  return at;
}

// Keys typed one by one after the text `after`.
async function typeInText(after, keys) {
  const at = positionOf((node) => node.isText && node.text.includes(after));
  page.win.Markloom.controller.doc.selectRange(at + view().state.doc.nodeAt(at).text.indexOf(after) + after.length);
  inOneRun(() => {
    for (const key of keys) view().dispatch(view().state.tr.insertText(key));
  });
}

// Keys typed one by one at the end of the source of the formula `index`,
// opened by selecting it.
async function typeInFormula(index, keys) {
  let seen = 0;
  const at = positionOf((node) => node.type.name.startsWith('math') && seen++ === index);
  const Selection = Object.getPrototypeOf(view().state.selection.constructor);
  view().dispatch(view().state.tr.setSelection(Selection.fromJSON(view().state.doc, { type: 'node', anchor: at })));
  await settle();
  const field = page.win.document.activeElement;
  assert.ok(field.classList.contains('math-source-field'));
  inOneRun(() => {
    for (const key of keys) {
      field.value += key;
      field.dispatchEvent(new page.win.Event('input', { bubbles: true }));
    }
  });
  field.dispatchEvent(new page.win.KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
  await settle();
}

test('one Undo takes back a typed run in text, code and formulas; runs in two formulas are two changes', async () => {
  const rows = [
    // [place, note, typing, the note after it]
    ['paragraph', 'One\n', () => typeInText('One', 'abc'), 'Oneabc\n'],
    ['code block', '```\ncode\n```\n', () => typeInText('code', 'abc'), '```\ncodeabc\n```\n'],
    ['math block', '$$\nx\n$$\n\nEnd.\n', () => typeInFormula(0, 'abc'), '$$\nxabc\n$$\n\nEnd.\n'],
    ['inline formula', 'Keep $x$ here.\n', () => typeInFormula(0, 'abc'), 'Keep $xabc$ here.\n'],
  ];
  for (const [place, markdown, typing, typed] of rows) {
    page.call('setMarkdown', markdown, `/t/${place}.md`, 'top');
    await typing();
    assert.equal(page.call('getMarkdown'), typed, place);
    page.call('undo');
    assert.equal(page.call('getMarkdown'), markdown, `${place}: undone`);
    page.call('redo');
    assert.equal(page.call('getMarkdown'), typed, `${place}: redone`);
  }

  page.call('setMarkdown', '$$\nx\n$$\n\n$$\ny\n$$\n\nEnd.\n', '/t/two.md', 'top');
  await typeInFormula(0, 'ab');
  await typeInFormula(1, 'cd');
  page.call('undo');
  assert.equal(page.call('getMarkdown'), '$$\nxab\n$$\n\n$$\ny\n$$\n\nEnd.\n');
  page.call('undo');
  assert.equal(page.call('getMarkdown'), '$$\nx\n$$\n\n$$\ny\n$$\n\nEnd.\n');
});
