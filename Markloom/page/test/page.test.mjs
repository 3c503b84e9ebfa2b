import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openPage } from './support/page.mjs';

const smoke = readFileSync(new URL('./fixtures/smoke.md', import.meta.url), 'utf8');

test('page posts ready and round-trips the smoke fixture byte for byte', async () => {
  const page = await openPage();
  assert.equal(page.events('ready').length, 1);
  assert.equal(page.call('setMarkdown', smoke, '/tmp/a.md', 'top'), null);
  assert.equal(page.call('getMarkdown'), smoke);
  const root = page.win.document.getElementById('editor');
  assert.ok(root.querySelector('table'), 'table rendered');
  assert.ok(root.querySelector('.katex'), 'math typeset with class katex');
  assert.equal(root.querySelectorAll('li[data-item-type="task"]').length, 2);
  page.close();
});
