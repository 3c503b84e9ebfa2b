// Text pasted from another program, as the engine hands it to the page: read
// as Markdown (in code, as its text), and made into paragraphs of its lines first
// only where a paste uses them, in code and tables; elsewhere nothing uses
// them, and they cost a third of a second for each megabyte pasted.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const view = () => page.win.Markloom.controller.doc.view;

function paste(data) {
  const event = new page.win.Event('paste', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clipboardData', {
    value: { types: Object.keys(data), getData: (kind) => data[kind] ?? '', files: [], items: [] },
  });
  view().dom.dispatchEvent(event);
}

// The document position just after `text`.
function placeAfter(text) {
  let found = null;
  view().state.doc.descendants((node, pos) => {
    if (found !== null || !node.isText) return found === null;
    const k = node.text.indexOf(text);
    if (k >= 0) found = pos + k + text.length;
    return false;
  });
  return found;
}

test('text pasted is read as Markdown, and made into paragraphs of its lines first only in code and tables, whose pastes use them', () => {
  const rows = [
    ['into a paragraph', 'Start here.\n', 'here.', { 'text/plain': ' *more*\n\n- one\n- two' },
      'Start here.*more*\n\n* one\n* two\n', false],
    ['into a list item', '- one\n- two\n', 'one', { 'text/plain': ' and\n\nPara' }, '- oneand\n\n  Para\n- two\n', false],
    ['into code', '```\nx\n```\n', 'x', { 'text/plain': '\n*y*' }, '```\nx\n*y*\n```\n', true],
    ['into a table cell', '| a | b |\n| - | - |\n| c | d |\n', 'c', { 'text/plain': ' *e*' }, '| a | b |\n| - | - |\n| c*e* | d |\n', true],
    ['with HTML beside it', 'Start here.\n', 'here.', { 'text/plain': ' more', 'text/html': '<b>more</b>' }, 'Start here.**more**\n', false],
  ];
  for (const [what, note, place, data, written, asLines] of rows) {
    page.call('setMarkdown', note, '/t/paste.md', 'top');
    page.win.Markloom.controller.doc.selectRange(placeAfter(place));
    let madeLines = false;
    view().setProps({ transformPastedText: (text) => { madeLines = true; return text; } });
    paste(data);
    view().setProps({ transformPastedText: undefined });
    assert.equal(page.call('getMarkdown'), written, what);
    assert.equal(madeLines, asLines, `${what}: made into lines first`);
  }
});
