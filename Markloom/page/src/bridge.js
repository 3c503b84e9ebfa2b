// The page side of the native message bridge.
//
// Events and requests leave through the "tessaryn" script message handler as
// {type, payload}; a request carries a text "callbackId" inside its payload and
// is answered by native code calling handleResponse. Native code calls page
// methods through dispatch({method, args}); the value a method returns is the
// answer of an awaited native call, so methods must return synchronously.

export const HANDLER_NAME = 'tessaryn';
export const DEFAULT_REQUEST_TIMEOUT_MS = 15000;

export class PageBridge {
  constructor({ win = globalThis, handlerName = HANDLER_NAME, requestTimeoutMs = DEFAULT_REQUEST_TIMEOUT_MS } = {}) {
    this.win = win;
    this.handlerName = handlerName;
    this.requestTimeoutMs = requestTimeoutMs;
    this.methods = new Map();
    this.pending = new Map();
    // Messages posted before the native handler exists (tests, a page opened
    // outside the app) wait here and leave with the next post that can go.
    this.queue = [];
    this.nextCallbackId = 1;
  }

  handler() {
    const handlers = this.win?.webkit?.messageHandlers;
    const h = handlers ? handlers[this.handlerName] : undefined;
    return h && typeof h.postMessage === 'function' ? h : null;
  }

  post(type, payload = {}) {
    this.queue.push({ type, payload: forNative(payload ?? {}) });
    return this.flush();
  }

  // Sends what waits for the native handler, in order, once there is one: also when
  // native code gives the page its handler after the page started (see the facade).
  flush() {
    const h = this.handler();
    if (!h) return false;
    for (const m of this.queue.splice(0)) this.send(h, m);
    return true;
  }

  send(h, message) {
    try {
      h.postMessage(message);
    } catch (e) {
      // A payload the transport cannot clone must not break the editor.
      console.error('[Markloom] postMessage failed', e);
    }
  }

  // Posts a request and resolves with the native answer, or with undefined
  // when native code never answers within the timeout (a request nobody
  // handles gets no reply at all).
  request(type, payload = {}) {
    const callbackId = `cb${this.nextCallbackId++}`;
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        if (this.pending.delete(callbackId)) resolve(undefined);
      }, this.requestTimeoutMs);
      this.pending.set(callbackId, (result) => {
        clearTimeout(timer);
        resolve(result);
      });
      this.post(type, { ...payload, callbackId });
    });
  }

  handleResponse(response) {
    const callbackId = response?.callbackId;
    const resolve = this.pending.get(callbackId);
    if (!resolve) return; // late, duplicate or unknown reply
    this.pending.delete(callbackId);
    resolve(response.result);
  }

  register(method, fn) {
    this.methods.set(method, fn);
  }

  registerAll(table) {
    for (const [method, fn] of Object.entries(table)) this.register(method, fn);
  }

  dispatch(call) {
    const method = call?.method;
    const args = Array.isArray(call?.args) ? call.args : [];
    const fn = this.methods.get(method);
    if (!fn) {
      this.reportError(`Unknown method: ${String(method)}`);
      return null;
    }
    try {
      const value = fn(...args);
      return value === undefined ? null : forNative(value);
    } catch (e) {
      this.reportError(`${method} failed: ${e?.message ?? e}`);
      return null;
    }
  }

  reportError(message) {
    this.post('error', { message: String(message) });
  }

  // The object native code addresses as window.Markloom._bridge.
  facade() {
    return {
      dispatch: (call) => this.dispatch(call),
      handleResponse: (response) => this.handleResponse(response),
      flush: () => this.flush(),
    };
  }
}

// Qt reads every text that leaves the page with a UTF-8 decoder that drops a
// byte order mark at its very start, so a text that starts with one (a file
// saved with a mark) would come back without it. Such a text crosses as
// { [LEADING_MARKS]: how many marks it starts with, text: the rest }, which
// the native side turns back into the text. Values without such a text are
// returned as they are, uncopied.
export const LEADING_MARKS = 'leadingByteOrderMarks';
const BYTE_ORDER_MARK = 0xfeff;

export function forNative(value) {
  if (typeof value === 'string') return value.charCodeAt(0) === BYTE_ORDER_MARK ? markedText(value) : value;
  if (Array.isArray(value)) {
    let out = value;
    for (let i = 0; i < value.length; i++) {
      const crossed = forNative(value[i]);
      if (crossed === value[i]) continue;
      if (out === value) out = value.slice();
      out[i] = crossed;
    }
    return out;
  }
  if (value === null || typeof value !== 'object' || !isPlain(value)) return value;
  let out = value;
  for (const key of Object.keys(value)) {
    const crossed = forNative(value[key]);
    if (crossed === value[key]) continue;
    if (out === value) out = { ...value };
    out[key] = crossed;
  }
  return out;
}

function markedText(text) {
  let marks = 0;
  while (text.charCodeAt(marks) === BYTE_ORDER_MARK) marks++;
  return { [LEADING_MARKS]: marks, text: text.slice(marks) };
}

function isPlain(object) {
  const prototype = Object.getPrototypeOf(object);
  return prototype === Object.prototype || prototype === null;
}
