// Loads the bundled page into jsdom with a recording "tessaryn" message
// handler, the way the native shim provides it.
import { JSDOM } from 'jsdom';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { buildPage } from '../../build.mjs';

let built = null;
export async function bundleDir() {
  if (!built) {
    const dir = mkdtempSync(path.join(tmpdir(), 'markloom-page-'));
    // Each test process builds its own copy of the page; it goes when the process ends.
    process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
    built = buildPage(dir, { minify: false, split: false });
  }
  return built;
}

// `setup(win)` runs before the page's script (e.g. to give it a Worker).
export async function openPage({ config, withHandler = true, setup } = {}) {
  const dir = await bundleDir();
  const html = readFileSync(path.join(dir, 'index.html'), 'utf8').replace(/<script[^>]*><\/script>/, '');
  const dom = new JSDOM(html, { runScripts: 'outside-only', pretendToBeVisual: true, url: 'markloom://editor/index.html' });
  const win = dom.window;
  // Layout APIs jsdom does not implement; ProseMirror asks for them when it
  // scrolls the selection into view.
  const noRects = () => ({ left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 });
  win.Range.prototype.getClientRects = () => [];
  win.Range.prototype.getBoundingClientRect = noRects;
  win.Element.prototype.scrollIntoView = () => {};
  win.scrollTo = () => {};
  win.scrollBy = () => {};
  win.document.elementFromPoint = () => null;
  // ProseMirror makes a paste event of its own when text is pasted by script.
  win.ClipboardEvent ??= class extends win.Event {
    constructor(type, init = {}) {
      super(type, init);
      this.clipboardData = init.clipboardData ?? null;
    }
  };
  const messages = [];
  if (withHandler) {
    win.webkit = { messageHandlers: { tessaryn: { postMessage: (m) => messages.push(restored(JSON.parse(JSON.stringify(m)))) } } };
  }
  if (config !== undefined) win.__MARKLOOM_CONFIG__ = config;
  setup?.(win);
  const ready = waitFor(() => messages.some((m) => m.type === 'ready') || win.Markloom?.controller);
  win.eval(readFileSync(path.join(dir, 'editor.js'), 'utf8'));
  await ready;
  const call = (method, ...args) => restored(win.Markloom._bridge.dispatch({ method, args }));
  const events = (type) => messages.filter((m) => m.type === type).map((m) => m.payload);
  return { dom, win, messages, call, events, close: () => win.close() };
}

// What leaves the page as the native side reads it: a text sent in the form that
// keeps its leading byte order marks is that text again.
function restored(value) {
  if (Array.isArray(value)) return value.map(restored);
  if (value === null || typeof value !== 'object') return value;
  const keys = Object.keys(value);
  if (keys.length === 2 && typeof value.leadingByteOrderMarks === 'number' && typeof value.text === 'string') {
    return '\uFEFF'.repeat(value.leadingByteOrderMarks) + value.text;
  }
  return Object.fromEntries(keys.map((key) => [key, restored(value[key])]));
}

// Waits until the predicate holds, as long as the row needs: no clock of its own decides
// a row, which a busy machine would make fail. A page that never gets there is ended by
// the bound every row shares, far beyond what any row takes.
const rowLimitMs = 10 * 60 * 1000;

export function waitFor(predicate) {
  const start = Date.now();
  return new Promise((resolve, reject) => {
    const tick = () => {
      let value;
      try {
        value = predicate();
      } catch (e) {
        return reject(e);
      }
      if (value) return resolve(value);
      if (Date.now() - start > rowLimitMs) return reject(new Error('timed out'));
      setTimeout(tick, 5);
    };
    tick();
  });
}

// The reader of the page's parser workers, run here. It runs where there is
// no page: the editor library's set-up signals through the global event
// target a worker has.
export async function pieceReader() {
  if (!globalThis.addEventListener) {
    const target = new EventTarget();
    for (const name of ['addEventListener', 'removeEventListener', 'dispatchEvent']) globalThis[name] = target[name].bind(target);
  }
  const { createPieceReader } = await import('../../src/markdown/piece-reader.js');
  return createPieceReader();
}
