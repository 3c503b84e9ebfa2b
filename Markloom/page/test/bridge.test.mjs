import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PageBridge } from '../src/bridge.js';

function withHandler() {
  const sent = [];
  const win = { webkit: { messageHandlers: { tessaryn: { postMessage: (m) => sent.push(m) } } } };
  return { win, sent };
}

test('posts {type, payload} through the tessaryn handler, queueing until it exists', () => {
  const win = {};
  const bridge = new PageBridge({ win });
  assert.equal(bridge.post('ready'), false);
  const sent = [];
  win.webkit = { messageHandlers: { tessaryn: { postMessage: (m) => sent.push(m) } } };
  bridge.post('focus', { a: 1 });
  assert.deepEqual(sent, [{ type: 'ready', payload: {} }, { type: 'focus', payload: { a: 1 } }]);
});

test('what waited for a handler given after the page started leaves on flush, in order', () => {
  const win = {};
  const bridge = new PageBridge({ win });
  bridge.post('listening');
  bridge.post('ready');
  assert.equal(bridge.facade().flush(), false);
  const sent = [];
  win.webkit = { messageHandlers: { tessaryn: { postMessage: (m) => sent.push(m) } } };
  assert.equal(bridge.facade().flush(), true);
  bridge.facade().flush();
  assert.deepEqual(sent.map((m) => m.type), ['listening', 'ready']);
});

test('dispatch returns the method value synchronously and reports failures as "error"', () => {
  const { win, sent } = withHandler();
  const bridge = new PageBridge({ win });
  bridge.register('getMarkdown', () => '# x\n');
  bridge.register('nothing', () => undefined);
  bridge.register('boom', () => {
    throw new Error('bad');
  });
  const facade = bridge.facade();
  assert.equal(facade.dispatch({ method: 'getMarkdown', args: [] }), '# x\n');
  assert.equal(facade.dispatch({ method: 'nothing' }), null);
  assert.equal(facade.dispatch({ method: 'boom', args: [] }), null);
  assert.equal(facade.dispatch({ method: 'missing', args: [] }), null);
  assert.deepEqual(sent.map((m) => m.type), ['error', 'error']);
  assert.match(sent[0].payload.message, /boom failed: bad/);
  assert.match(sent[1].payload.message, /Unknown method: missing/);
});

test('requests carry a text callbackId in the payload and resolve on the matching response', async () => {
  const { win, sent } = withHandler();
  const bridge = new PageBridge({ win });
  const first = bridge.request('resolveMedia', { src: 'a.png' });
  const second = bridge.request('resolveMedia', { src: 'b.png' });
  const [a, b] = sent.map((m) => m.payload.callbackId);
  assert.equal(typeof a, 'string');
  assert.notEqual(a, b);
  assert.equal(sent[0].payload.src, 'a.png');
  bridge.handleResponse({ callbackId: b, result: 'B' });
  bridge.handleResponse({ callbackId: a }); // a handler that returned nothing
  bridge.handleResponse({ callbackId: a, result: 'late duplicate' });
  bridge.handleResponse({ callbackId: 'unknown', result: 1 });
  assert.equal(await second, 'B');
  assert.equal(await first, undefined);
});

test('an unanswered request resolves to undefined after the timeout', async () => {
  const { win } = withHandler();
  const bridge = new PageBridge({ win, requestTimeoutMs: 20 });
  const started = Date.now();
  assert.equal(await bridge.request('noHandler'), undefined);
  assert.ok(Date.now() - started >= 15);
  assert.equal(bridge.pending.size, 0);
});

test('a text that starts with a byte order mark crosses in a form the native side restores, wherever it sits', () => {
  const { win, sent } = withHandler();
  const bridge = new PageBridge({ win });
  const untouched = { outline: [{ title: 'a\uFEFF' }], n: 1 };
  bridge.register('getMarkdown', () => '\uFEFF# Bom\r\n');
  bridge.register('twoMarks', () => '\uFEFF\uFEFF');
  bridge.register('untouched', () => untouched);
  const facade = bridge.facade();
  assert.deepEqual(facade.dispatch({ method: 'getMarkdown', args: [] }), { leadingByteOrderMarks: 1, text: '# Bom\r\n' });
  assert.deepEqual(facade.dispatch({ method: 'twoMarks', args: [] }), { leadingByteOrderMarks: 2, text: '' });
  // Only a mark at the start of a text is taken out; what holds none is passed on as it is.
  assert.equal(facade.dispatch({ method: 'untouched', args: [] }), untouched);
  const payload = { list: ['plain', '\uFEFFx'], nested: { text: '\uFEFFy' } };
  bridge.post('selection', payload);
  assert.deepEqual(sent[0].payload, {
    list: ['plain', { leadingByteOrderMarks: 1, text: 'x' }],
    nested: { text: { leadingByteOrderMarks: 1, text: 'y' } },
  });
  assert.deepEqual(payload, { list: ['plain', '\uFEFFx'], nested: { text: '\uFEFFy' } });
});

// A window that runs the listeners registered for an event's type, capturing ones first.
function eventWindow() {
  const listeners = [];
  return {
    addEventListener: (type, fn, capture) => listeners.push({ type, fn, capture: Boolean(capture) }),
    fire(type, fields = {}) {
      const event = { type, defaultPrevented: false, stopped: false, ...fields };
      event.preventDefault = () => { event.defaultPrevented = true; };
      event.stopImmediatePropagation = () => { event.stopped = true; };
      for (const { fn } of [...listeners.filter((l) => l.type === type && l.capture), ...listeners.filter((l) => l.type === type && !l.capture)]) {
        if (event.stopped) break;
        fn(event);
      }
      return event;
    },
  };
}

const MARK = { key: 'F24', ctrlKey: true, altKey: true, shiftKey: true, metaKey: true };

test('an input mark is swallowed and counted; a read knows whether input came after the last one', async () => {
  const { answerInputMarks } = await import('../src/input-marks.js');
  const win = eventWindow();
  const posted = [];
  let place = { anchor: 4, head: 4, top: 0 };
  const marks = answerInputMarks(win, (type, payload) => posted.push({ type, payload }), () => place);
  assert.deepEqual(marks.account(), { marks: 0, inputSince: false });
  win.fire('keydown', { key: 'a' });
  assert.deepEqual(marks.account(), { marks: 0, inputSince: true });
  const swallowed = win.fire('keydown', MARK);
  assert.ok(swallowed.defaultPrevented && swallowed.stopped);
  assert.deepEqual(marks.account(), { marks: 1, inputSince: false });
  // Only after a click does the mark say where the caret went.
  win.fire('mousedown');
  win.fire('mouseup');
  place = { anchor: 9, head: 12, top: 3 };
  win.fire('keydown', MARK);
  for (const type of ['compositionend', 'paste', 'drop']) {
    win.fire('keydown', MARK);
    win.fire(type);
    assert.equal(marks.account().inputSince, true, type);
  }
  assert.deepEqual(posted.slice(0, 3), [
    { type: 'inputMarkReached', payload: { marks: 1 } },
    { type: 'inputMarkReached', payload: { marks: 2, place: { anchor: 9, head: 12, top: 3 } } },
    { type: 'inputMarkReached', payload: { marks: 3 } },
  ]);
});
