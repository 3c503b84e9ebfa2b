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
