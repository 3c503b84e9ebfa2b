// Media through the bridge: display addresses asked of native code, media
// inserted by native code, pasted and dropped media.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, waitFor } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const view = () => page.win.Markloom.controller.doc.view;
const root = () => page.win.document.getElementById('editor');

function load(markdown, filePath = '/d/doc.md') {
  page.call('setMarkdown', markdown, filePath, null);
  page.messages.splice(0);
}

const requests = (type) => page.messages.filter((m) => m.type === type).map((m) => m.payload);
const answer = (request, result) => page.win.Markloom._bridge.handleResponse({ callbackId: request.callbackId, result });

// What each embed shows: [tag, src] of its media element, or the placeholder state.
function shown() {
  return [...root().querySelectorAll('.media-embed, .wiki-embed')].map((el) => {
    const media = el.querySelector('img, video');
    return media ? [media.tagName.toLowerCase(), media.getAttribute('src'), media.getAttribute('width')] : [el.dataset.state, el.textContent];
  });
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 5));

test('sources are resolved by native code in one request, answers shown in order, "" as a placeholder', async () => {
  load([
    '![a|300](img/p.png) ![[w.png|200x100]] ![[missing.png]] ![v](clips/m.mp4#t=2)',
    '![d](data:image/png;base64,AA==) ![r](https://e.com/r.png) ![[Some note]] ![a again](img/p.png)',
  ].join(' ') + '\n');
  const [request] = await waitFor(() => requests('resolveMediaSrcs').length && requests('resolveMediaSrcs'));
  assert.deepEqual(request.requests, [
    { src: 'img/p.png' },
    { src: 'w.png', wiki: true },
    { src: 'missing.png', wiki: true },
    { src: 'clips/m.mp4#t=2' },
  ]);
  // Until the answer: the page's own guess for document-relative sources.
  assert.deepEqual(shown()[0], ['img', 'tessaryn-media:///d/img/p.png', '300']);
  answer(request, { responses: [{ url: 'tessaryn-media:///root/img/p.png' }, { url: 'tessaryn-media:///root/w.png' }, { url: '' }, { url: 'tessaryn-media:///d/clips/m.mp4#t=2' }] });
  await tick();
  assert.deepEqual(shown(), [
    ['img', 'tessaryn-media:///root/img/p.png', '300'],
    ['img', 'tessaryn-media:///root/w.png', '200'],
    ['missing', 'missing.png'],
    ['video', 'tessaryn-media:///d/clips/m.mp4#t=2', null],
    ['img', 'data:image/png;base64,AA==', null],
    ['remote', 'r'],
    ['note', 'Some note'],
    ['img', 'tessaryn-media:///root/img/p.png', null],
  ]);

  // A refresh asks again for everything shown.
  page.messages.splice(0);
  page.call('refreshMediaSources');
  const [again] = await waitFor(() => requests('resolveMediaSrcs').length && requests('resolveMediaSrcs'));
  assert.equal(again.requests.length, 4);
  answer(again, { responses: [{ url: '' }, { url: '' }, { url: 'tessaryn-media:///root/missing.png' }, { url: '' }] });
  await tick();
  assert.deepEqual(shown().slice(0, 4), [['missing', 'a'], ['missing', 'w.png'], ['img', 'tessaryn-media:///root/missing.png', null], ['missing', 'v']]);
});

test('a request without an answer keeps the guess; a malformed answer changes nothing', async () => {
  load('![a](p.png) ![[w.png]]\n');
  const [request] = await waitFor(() => requests('resolveMediaSrcs').length && requests('resolveMediaSrcs'));
  answer(request, { responses: 'nonsense' });
  await tick();
  assert.deepEqual(shown(), [['img', 'tessaryn-media:///d/p.png', null], ['missing', 'w.png']]);
});

test('native code inserts stored media at the caret, one after the other', () => {
  load('x\n');
  page.win.Markloom.controller.doc.selectRange(2);
  page.call('insertImageAtCursor', 'assets/my%20pic.png', 'my pic');
  page.call('insertVideoAtCursor', 'assets/clip.mp4');
  page.call('insertImageAtCursor', '', 'nothing');
  assert.equal(page.call('getMarkdown'), 'x![my pic](assets/my%20pic.png)![](assets/clip.mp4)\n');
  assert.equal(root().querySelectorAll('video').length, 1);
  page.call('setReadOnly', true);
  page.call('insertImageAtCursor', 'b.png', 'b');
  page.call('setReadOnly', false);
  assert.equal(page.call('getMarkdown'), 'x![my pic](assets/my%20pic.png)![](assets/clip.mp4)\n');
});

// A paste event with the given clipboard content.
function paste(data) {
  const event = new page.win.Event('paste', { bubbles: true, cancelable: true });
  const types = Object.keys(data.strings ?? {});
  if (data.files) types.push('Files');
  Object.defineProperty(event, 'clipboardData', {
    value: {
      types,
      items: [...types.map((t) => ({ kind: t === 'Files' ? 'file' : 'string', type: t }))],
      getData: (type) => data.strings?.[type] ?? '',
    },
  });
  view().dom.dispatchEvent(event);
  return event;
}

test('pasted media go to native code; the page pastes only what native code did not take', async () => {
  // [clipboard, native reply, markdown after]
  const rows = [
    [{ files: true }, { handled: true }, 'x\n'],
    [{ files: true, strings: { 'text/html': '<img src="https://e.com/p.png">' } }, { handled: true }, 'x\n'],
    [{ strings: { 'text/uri-list': 'file:///home/u/a.txt', 'text/plain': 'hello' } }, { handled: false }, 'xhello\n'],
    [{ files: true, strings: { 'text/uri-list': 'file:///home/u/a.pdf', 'text/plain': 'hello' } }, undefined, 'xhello\n'],
  ];
  for (const [clipboard, reply, expected] of rows) {
    load('x\n');
    page.win.Markloom.controller.doc.selectRange(2);
    const event = paste(clipboard);
    assert.equal(event.defaultPrevented, true);
    const [request] = requests('pasteMedia');
    assert.ok(request, JSON.stringify(clipboard));
    answer(request, reply);
    await tick();
    assert.equal(page.call('getMarkdown'), expected, JSON.stringify(clipboard));
  }
  // Text with a picture of itself (a rich-text copy) is pasted as text.
  load('x\n');
  page.win.Markloom.controller.doc.selectRange(2);
  paste({ files: true, strings: { 'text/plain': 'words' } });
  assert.equal(requests('pasteMedia').length, 0);
});

test('dropped files are left to native code', () => {
  load('x\n');
  const event = new page.win.Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', { value: { types: ['Files'], items: [{ kind: 'file' }], getData: () => '', files: [] } });
  view().dom.dispatchEvent(event);
  assert.equal(event.defaultPrevented, true);
  assert.equal(page.call('getMarkdown'), 'x\n');
});

test('export shows media as the editor does', async () => {
  load('![A cat|300](cat.png) ![[w.png|200]] ![](clip.mp4)\n');
  const [request] = await waitFor(() => requests('resolveMediaSrcs').length && requests('resolveMediaSrcs'));
  answer(request, { responses: [{ url: 'tessaryn-media:///root/cat.png' }, { url: 'tessaryn-media:///root/w.png' }, { url: '' }] });
  await tick();
  const html = page.call('getExportHTML', '', 't', false);
  assert.match(html, /<img src="tessaryn-media:\/\/\/root\/cat.png" alt="A cat"[^>]* width="300">/);
  assert.match(html, /<img [^>]*src="tessaryn-media:\/\/\/root\/w.png"[^>]*width="200"/);
  assert.match(html, /<video src="tessaryn-media:\/\/\/d\/clip.mp4"[^>]* controls="">/);
});

test('an answer for the previous document is not used for the next one', async () => {
  load('![a](p.png)\n', '/one/doc.md');
  const [first] = await waitFor(() => requests('resolveMediaSrcs').length && requests('resolveMediaSrcs'));
  load('![a](p.png)\n', '/two/doc.md');
  const [second] = await waitFor(() => requests('resolveMediaSrcs').length && requests('resolveMediaSrcs'));
  answer(first, { responses: [{ url: 'tessaryn-media:///one/p.png' }] });
  await tick();
  assert.deepEqual(shown(), [['img', 'tessaryn-media:///two/p.png', null]]);
  answer(second, { responses: [{ url: 'tessaryn-media:///root/two/p.png' }] });
  await tick();
  assert.deepEqual(shown(), [['img', 'tessaryn-media:///root/two/p.png', null]]);
  assert.equal(page.call('getExportHTML', '', 't', false).includes('tessaryn-media:///root/two/p.png'), true);
});
