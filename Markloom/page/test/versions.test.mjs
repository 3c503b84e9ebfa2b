// The version browser's pane: a stored version shown read-only with its
// differences to the current text marked word by word.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const root = () => page.win.document.getElementById('editor');
const texts = (selector) => [...root().querySelectorAll(selector)].map((el) => el.textContent);

test('setMarkdownDiff marks what the version adds and shows what it lacks', () => {
  // [baseline (current text), version, inserted, deleted]
  const rows = [
    ['One two three.\n', 'One 2 three four.\n', ['2', ' four'], ['two']],
    ['Same words.\n\nGone paragraph.\n', 'Same words.\n', [], ['Gone paragraph.']],
    ['# Title\n', '# Title\n\nNew *text* here [[Link]].\n', ['New ', 'text', ' here ', 'Link', '.'], []],
    // (The image waits for its address: its placeholder shows the alternative text.)
    ['A ![a](p.png) b\n', 'A ![b](p.png) b\n', ['b'], ['a']],
    ['Unchanged.\n', 'Unchanged.\n', [], []],
    // A changed phrase: its old words together, then its new ones.
    ['We stay three nights.\n\nA removed paragraph.\n', 'We stay four nights with good friends.\n', ['four', ' with good friends'], ['three', '.\nA removed paragraph']],
  ];
  for (const [baseline, version, inserted, deleted] of rows) {
    page.call('setReadOnly', false);
    page.call('setMarkdownDiff', baseline, version);
    assert.equal(page.call('getMarkdown'), version);
    assert.deepEqual(texts('.diff-inserted'), inserted, `${JSON.stringify(baseline)} -> ${JSON.stringify(version)}`);
    assert.deepEqual(texts('.diff-deleted'), deleted, `${JSON.stringify(baseline)} -> ${JSON.stringify(version)}`);
    assert.equal(page.win.Markloom.controller.doc.view.editable, false, 'read-only');
  }
  // The next document shows without marks.
  page.call('setMarkdown', 'Plain.\n', '', 'top');
  assert.deepEqual([texts('.diff-inserted'), texts('.diff-deleted')], [[], []]);
});

test('a long version is marked once all of it is shown', async () => {
  const body = Array.from({ length: 900 }, (_, i) => `## Part ${i}\n\nSome text of part ${i} that fills the page.\n`).join('\n');
  const version = body.replace('text of part 850 ', 'words of part 850 ');
  page.call('setMarkdownDiff', body, version);
  await new Promise((resolve) => {
    const wait = () => (page.win.Markloom.controller.doc.loading ? setTimeout(wait, 10) : resolve());
    wait();
  });
  // Blocks far from the view are drawn once shown.
  page.call('scrollToHeading', 'part-850');
  assert.deepEqual(texts('.diff-inserted'), ['words']);
  assert.deepEqual(texts('.diff-deleted'), ['text']);
  assert.equal(page.call('getMarkdown'), version);
});
