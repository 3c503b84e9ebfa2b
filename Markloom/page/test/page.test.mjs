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

// A page given the longest a block may be (in bytes, and in lines when given), showing `markdown`.
async function limitedPage(limit, markdown, lines = undefined) {
  const page = await openPage({ config: { longestBlockBytes: limit, longestBlockLines: lines } });
  page.call('setMarkdown', markdown, '/tmp/limit.md', 'top');
  return { page, view: page.win.Markloom.controller.doc.view };
}

// The position just after the first place in the document's text where `needle` is.
function after(view, needle) {
  let found = null;
  view.state.doc.descendants((node, pos) => {
    if (found === null && node.isText && node.text.includes(needle)) found = pos + node.text.indexOf(needle) + needle.length;
    return found === null;
  });
  return found;
}

// Each row's change ([what, the note, the change, whether it is left out]) made in a page
// given `limits`: a change left out leaves the note as it was and is told with `told`.
async function assertLeftOutAsTold(rows, limits, told) {
  const { page, view } = await limitedPage(limits.bytes, '', limits.lines);
  for (const [what, markdown, change, refused] of rows) {
    page.call('setMarkdown', markdown, '/tmp/limit.md', 'top');
    page.messages.splice(0);
    view.dispatch(change(view));
    assert.equal(page.call('getMarkdown') === markdown, refused, what);
    assert.deepEqual(page.events('blockTooLong'), refused ? [{ filePath: '/tmp/limit.md', ...told }] : [], what);
  }
  page.close();
}

test('a change that would make a block longer than a note may hold, as written, is left out and said so', async () => {
  // [what, the note, the change, whether it is left out]; the limit is 100 bytes.
  const rows = [
    ['a paste within the limit', 'Some text.\n', (v) => v.state.tr.insertText('x'.repeat(80), after(v, 'text.')), false],
    ['a paste past it', 'Some text.\n', (v) => v.state.tr.insertText('x'.repeat(91), after(v, 'text.')), true],
    ['typing past it', `${'y'.repeat(100)}\n`, (v) => v.state.tr.insertText('z', 50), true],
    ['three-byte letters, counted in UTF-8', 'Some text.\n', (v) => v.state.tr.insertText('€'.repeat(31), after(v, 'text.')), true],
    ['punctuation, counted with the escape it may take', 'Some text.\n', (v) => v.state.tr.insertText('*'.repeat(46), after(v, 'text.')), true],
    ['lines in a code block three quotes deep, with their markers', '> > > ```\n> > > x\n> > > ```\n', (v) => v.state.tr.insertText('ab\n'.repeat(10), after(v, 'x')), true],
    ['the same lines in a code block at the top', '```\nx\n```\n', (v) => v.state.tr.insertText('ab\n'.repeat(10), after(v, 'x')), false],
    ['a formula, counted as its Markdown', 'A formula: $x$\n', (v) => v.state.tr.setNodeMarkup(after(v, 'formula: '), null, { value: 'x'.repeat(90) }), true],
    ['a join of two blocks that each fit', `${'a'.repeat(60)}\n\n${'b'.repeat(60)}\n`, (v) => v.state.tr.join(62), true],
    ['a join of two short blocks', 'a\n\nb\n', (v) => v.state.tr.join(3), false],
    ['wrapping a block in a quote', `${'c'.repeat(60)}\n${'c'.repeat(37)}\n`, (v) => v.state.tr.wrap(v.state.doc.resolve(1).blockRange(), [{ type: v.state.schema.nodes.blockquote }]), true],
    ['text taken out of a block already longer', `${'y'.repeat(150)}\n`, (v) => v.state.tr.delete(2, 5), false],
    ['text put into a block already longer', `${'y'.repeat(150)}\n`, (v) => v.state.tr.insertText('z', 5), true],
    ['a change for native code', 'Some text.\n', (v) => v.state.tr.insertText('x'.repeat(200), 2).setMeta('markloom.fromHost', true), false],
  ];
  await assertLeftOutAsTold(rows, { bytes: 100 }, { limitBytes: 100 });
});

test('a change that would make a block hold more lines than a note may, as written, is left out and said so', async () => {
  // [what, the note, the change, whether it is left out]; the limit is 10 lines (of 1,000 bytes).
  const breaks = (v, n) => Array.from({ length: n }, () => v.state.schema.nodes.hardbreak.create());
  const rows = [
    ['lines pasted into code, within the limit with its fences', '```\nx\n```\n', (v) => v.state.tr.insertText('ab\n'.repeat(6), after(v, 'x')), false],
    ['lines pasted into code, past it', '```\nx\n```\n', (v) => v.state.tr.insertText('ab\n'.repeat(8), after(v, 'x')), true],
    ['a line typed into code at the limit', `\`\`\`\n${'ab\n'.repeat(7)}x\n\`\`\`\n`, (v) => v.state.tr.insertText('\n', after(v, 'x')), true],
    ['lines pasted into a paragraph', 'Some text.\n', (v) => v.state.tr.insertText('ab\n'.repeat(10), after(v, 'text.')), true],
    ['hard breaks', 'Some text.\n', (v) => v.state.tr.insert(after(v, 'Some'), breaks(v, 10)), true],
    ['a join of two paragraphs that each fit', `${'a\n'.repeat(5)}a\n\n${'b\n'.repeat(5)}b\n`, (v) => v.state.tr.join(13), true],
    ['lines taken out of a block already longer', `\`\`\`\n${'ab\n'.repeat(12)}\`\`\`\n`, (v) => v.state.tr.delete(2, 5), false],
  ];
  await assertLeftOutAsTold(rows, { bytes: 1000, lines: 10 }, { limitLines: 10 });
});

test('a long block read from the file counts as it was written there, whatever escapes new text may take', async () => {
  // A line of prose 64 bytes short of the limit, its stops and commas unescaped: typing goes
  // in up to the limit. The same line with every "&" written as "&amp;" holds more bytes
  // than its text shows: typing is left out once the file's bytes would pass the limit.
  const limit = 48 * 1024;
  const prose = (bytes, amp) => {
    let line = '';
    for (let i = 0; line.length < bytes; i++) line += `Words ${i}, and more${amp ? ' &amp;' : ''} words. `;
    return line.slice(0, bytes);
  };
  // [what, the line, characters deleted at its end, then typed there, whether a key is left out]
  const rows = [
    ['stops and commas as they stand', prose(limit - 64, false), 0, 'x'.repeat(60), false],
    ['stops and commas, past the limit', prose(limit - 64, false), 0, 'x'.repeat(70), true],
    ['"&" written as "&amp;"', prose(limit - 64, true), 0, 'x'.repeat(70), true],
    // A space typed at the end is written as a reference until a word follows it.
    ['a line at the limit, words deleted and as many typed back', prose(limit, false), 8, ' Done!', false],
    ['a line at the limit, a space typed at its end', prose(limit, false), 0, ' x', true],
  ];
  const { page, view } = await limitedPage(limit, '');
  for (const [what, line, deleted, typed, refused] of rows) {
    const markdown = `${line}\n`;
    page.call('setMarkdown', markdown, '/tmp/limit.md', 'top');
    page.messages.splice(0);
    const end = () => view.state.doc.firstChild.nodeSize - 1;
    for (let i = 0; i < deleted; i++) view.dispatch(view.state.tr.delete(end() - 1, end()));
    for (const key of typed) view.dispatch(view.state.tr.insertText(key, end()));
    const written = page.call('getMarkdown');
    assert.equal(page.events('blockTooLong').length > 0, refused, what);
    if (!refused) assert.equal(written, `${line.slice(0, line.length - deleted)}${typed}\n`, what);
    assert.ok(new TextEncoder().encode(written).length <= limit + 1, `${what}: ${written.length} bytes written`);
  }
  page.close();
});

test('Undo and Redo bring back a block longer than a change may make one', async () => {
  // Each way history brings back a block of 150 bytes, past the limit of 100 that no change
  // may take a block beyond: Undo of the block taken out, and Redo of another program's text
  // taken in with it. Joined, two blocks that each fit would be as long: left out.
  const long = `${'w'.repeat(150)}\n`;
  const fitting = `${'a'.repeat(60)}\n\n${'b'.repeat(60)}\n`;
  const { page, view } = await limitedPage(100, fitting);
  const { undo, redo } = await import('@milkdown/kit/prose/history');
  view.dispatch(view.state.tr.join(62));
  assert.equal(page.call('getMarkdown'), fitting);
  assert.equal(page.events('blockTooLong').length, 1);

  page.call('setMarkdown', long, '/tmp/limit.md', 'top');
  view.dispatch(view.state.tr.delete(0, view.state.doc.content.size));
  assert.equal(page.call('getMarkdown'), '');
  undo(view.state, view.dispatch);
  assert.equal(page.call('getMarkdown'), long, 'Undo of the block taken out');
  redo(view.state, view.dispatch);
  assert.equal(page.call('getMarkdown'), '');

  page.call('setMarkdown', 'Short.\n', '/tmp/limit.md', 'top');
  page.call('replaceContent', long, '/tmp/limit.md');
  assert.equal(page.call('getMarkdown'), long);
  undo(view.state, view.dispatch);
  assert.equal(page.call('getMarkdown'), 'Short.\n');
  redo(view.state, view.dispatch);
  assert.equal(page.call('getMarkdown'), long, "Redo of another program's text");
  assert.equal(page.events('blockTooLong').length, 1);
  page.close();
});

test('the page reads the blocks of a text as native code does when it opens the note', async () => {
  // Native code refuses to open a note with a block longer than the page lets a change make:
  // both must see the same blocks, or the page writes notes that do not open again.
  const { cases } = JSON.parse(readFileSync(new URL('./fixtures/block-structure.json', import.meta.url), 'utf8'));
  const { BlockCounter } = await import('../src/block-limit.js');
  const counter = new BlockCounter();
  const page = await openPage();
  for (const { what, markdown, lines } of cases) {
    page.call('setMarkdown', markdown, '/tmp/blocks.md', 'top');
    const { doc } = page.win.Markloom.controller.doc.view.state;
    assert.equal(counter.longestIn(doc, 0, doc.content.size).lines, lines, what);
  }
  page.close();
});

test('a block is counted at least as long as it is written', async () => {
  const { BlockCounter, utf8Bytes } = await import('../src/block-limit.js');
  const counter = new BlockCounter();
  // Notes of one block each, written by the writer after a change; each is counted at
  // least as long as its lines are (native code's count: without link addresses).
  const rows = [
    ['prose with punctuation and spans', 'A *b* **c** ~~d~~ `e` [f](http://g.h "t") g.\n'],
    ['a heading', '## A heading, with [brackets]\n'],
    ['lines with hard breaks', 'one  \ntwo\\\nthree\n'],
    ['inline nodes', 'An ![alt](p.png "title"), $x^2$, [[Note|alias]], a <b>tag</b> and[^1].\n'],
    ['a quote of a list', '> - item *one*\n>   and more\n> - [ ] task\n'],
    ['an ordered list from ten', '10. ten\n11. eleven\n    goes on\n'],
    ['code in nested quotes', '> > ```js\n> > let a = `b`;\n> > ```\n'],
    ['code with a fence inside', '````\n```\n````\n'],
    ['a math block', '$$\nx = 1\n$$\n'],
    ['a table', '| a | b |\n| - | - |\n| long cell | c |\n'],
    ['white space at a line\'s edge', 'x\n', ' '],
  ];
  const addresses = (line) => [...line.matchAll(/\]\(([^ )]*)/g)].reduce((sum, m) => sum + utf8Bytes(m[1]), 0);
  const page = await openPage();
  for (const [what, markdown, typed = '.'] of rows) {
    page.call('setMarkdown', markdown, '/tmp/count.md', 'top');
    const view = page.win.Markloom.controller.doc.view;
    const blocks = [];
    view.state.doc.descendants((node, pos) => {
      if (node.isTextblock || node.type.name === 'math_block') blocks.push({ node, $pos: view.state.doc.resolve(node.isTextblock ? pos + 1 : pos) });
      return !node.isTextblock;
    });
    // A character added at the end of the last block: the block is written again.
    const last = blocks.at(-1);
    if (last.node.isTextblock) view.dispatch(view.state.tr.insertText(typed, last.$pos.end()));
    else view.dispatch(view.state.tr.setNodeMarkup(last.$pos.pos, null, { value: `${last.node.attrs.value}${typed}` }));
    const written = page.call('getMarkdown').replace(/\n$/, '');
    const lines = written.split('\n');
    // A table's rows and a list's items are blocks of a line or two each; the rest, one block.
    const whole = !/^[|>]|^\d|^- /.test(markdown) || /```|\$\$/.test(markdown);
    const longest = whole ? utf8Bytes(written) - addresses(written) : Math.max(...lines.map((l) => utf8Bytes(l) - addresses(l)));
    let most = 0;
    view.state.doc.descendants((node, pos) => {
      if (node.isTextblock || node.type.name === 'math_block') most = Math.max(most, counter.bytes(node, view.state.doc.resolve(node.isTextblock ? pos + 1 : pos)));
      return !node.isTextblock;
    });
    assert.ok(most >= longest, `${what}: counted ${most}, written ${longest}: ${JSON.stringify(written)}`);
  }
  page.close();
});
