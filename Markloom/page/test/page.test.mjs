import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openPage, waitFor } from './support/page.mjs';

const smoke = readFileSync(new URL('./fixtures/smoke.md', import.meta.url), 'utf8');

test('page posts ready and round-trips the smoke fixture byte for byte', async () => {
  const page = await openPage();
  assert.equal(page.events('ready').length, 1);
  assert.equal(page.call('setMarkdown', smoke, '/tmp/a.md', 'top'), null);
  assert.equal(page.call('getMarkdown'), smoke);
  const root = page.win.document.getElementById('editor');
  assert.ok(root.querySelector('table'), 'table rendered');
  // Formulas show their source until KaTeX, loaded after the first screen, typesets them.
  const formula = root.querySelector('.math-inline, .math-block');
  assert.ok(formula && !formula.querySelector('.katex'), 'math waits for KaTeX');
  assert.equal(formula.textContent, formula.dataset.value, 'math shows its source meanwhile');
  await waitFor(() => root.querySelector('.katex'));
  assert.equal(page.call('getMarkdown'), smoke);
  assert.equal(root.querySelectorAll('li[data-item-type="task"]').length, 2);
  page.close();
});

test('a document given while the page builds its editor is the one it shows when it says ready', async () => {
  let readyHadIt = null;
  const page = await openPage({
    setup: (win) => {
      const handler = win.webkit.messageHandlers.tessaryn;
      const post = handler.postMessage;
      handler.postMessage = (message) => {
        post(message);
        if (message.type === 'listening') {
          win.Markloom._bridge.dispatch({ method: 'setReadOnly', args: [true] });
          win.Markloom._bridge.dispatch({ method: 'setMarkdown', args: ['# Early\n\nText.\n', '/tmp/early.md', 'top'] });
        }
        if (message.type === 'ready') readyHadIt = win.document.querySelector('#editor h1')?.textContent ?? null;
      };
    },
  });
  assert.deepEqual(page.messages.map((m) => m.type).filter((type) => type === 'listening' || type === 'ready'), ['listening', 'ready']);
  assert.equal(readyHadIt, 'Early');
  assert.equal(page.call('getMarkdown'), '# Early\n\nText.\n');
  assert.ok(page.win.document.body.classList.contains('read-only'));
  assert.equal(page.events('headingsChange').at(-1).headings[0].text, 'Early');
  page.close();
});

test('a new page warms up unseen: empty, with nothing to undo, no change reported and no error', async () => {
  const page = await openPage();
  const { view } = page.win.Markloom.controller.doc;
  // A page left without a document warms up a moment after it is built.
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(page.events('error').length, 0);
  assert.equal(page.call('getMarkdown'), '');
  assert.equal(view.dom.textContent, '');
  assert.equal(view.dom.querySelector('h1, table, pre, .math-block, .math-inline'), null);
  page.call('undo');
  assert.equal(page.call('getMarkdown'), '');
  assert.equal(page.events('docChanged').length, 0);
  assert.ok(page.events('headingsChange').every((e) => e.headings.length === 0));
  page.close();
});

test('a paste that would make a block longer than a note may hold is left out, and said so; typing never is', async () => {
  const { addsTooLongBlock, LONGEST_ADDED_BLOCK_BYTES } = await import('../src/block-limit.js');
  const page = await openPage();
  page.call('setMarkdown', '# Title\n\nSome text.\n', '/tmp/limit.md', 'top');
  const view = page.win.Markloom.controller.doc.view;
  const end = view.state.doc.content.size - 1;
  // A pasted line a byte longer than the page lets a block grow to.
  view.dispatch(view.state.tr.insertText('x'.repeat(LONGEST_ADDED_BLOCK_BYTES - 'Some text.'.length + 1), end));
  assert.equal(page.call('getMarkdown'), '# Title\n\nSome text.\n');
  assert.deepEqual(page.events('blockTooLong'), [{ filePath: '/tmp/limit.md', limitBytes: LONGEST_ADDED_BLOCK_BYTES }]);
  assert.equal(page.events('docChanged').length, 0);
  // One of just that length goes in.
  view.dispatch(view.state.tr.insertText('x'.repeat(LONGEST_ADDED_BLOCK_BYTES - 'Some text.'.length), end));
  assert.equal(page.events('docChanged').length, 1);

  // The rule, with a small limit: what counts is the block's text in UTF-8, and how much
  // was added at once.
  page.call('setMarkdown', `# Title\n\n${'y'.repeat(5000)}\n`, '/tmp/limit.md', 'top');
  const { state } = view;
  const at = state.doc.content.size - 1;
  const cases = [
    ['a paste over the limit', state.tr.insertText('e'.repeat(1100), 10), 3000, true],
    ['a paste of letters within it', state.tr.insertText('e'.repeat(1100), 4), 3000, false],
    ['a paste of three-byte letters over it', state.tr.insertText('€'.repeat(1100), 4), 3000, true],
    ['typing into a block already longer', state.tr.insertText('abc', at), 3000, false],
    ['text put in for native code', state.tr.insertText('e'.repeat(1100), at).setMeta('markloom.fromHost', true), 3000, false],
  ];
  for (const [name, tr, limit, refused] of cases) assert.equal(addsTooLongBlock(tr, state.doc, limit), refused, name);
  page.close();
});
