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
