// Entry of the editor page: wires the bridge to the editor and reports "ready".
import { PageBridge } from './bridge.js';
import { createEditor } from './editor.js';
import { PageController } from './controller.js';
import { mark } from './launch-marks.js';
import { runCommandKeys } from './command-keys.js';
import { answerInputMarks } from './input-marks.js';

mark('script');

async function start() {
  const bridge = new PageBridge({ win: window });
  const Markloom = (window.Markloom = window.Markloom || {});
  Markloom._bridge = bridge.facade();
  // Before the page says it listens: the application hands marks from then on.
  const inputMarks = answerInputMarks(window, (type, payload) => bridge.post(type, payload),
    () => Markloom.controller?.placeAfterInput() ?? null);

  window.addEventListener('error', (e) => bridge.reportError(e?.message || 'Script error'));
  window.addEventListener('unhandledrejection', (e) => bridge.reportError(String(e?.reason?.message ?? e?.reason ?? 'Unhandled rejection')));

  const controller = new PageController({ bridge, win: window, config: window.__MARKLOOM_CONFIG__ });
  controller.inputMarks = inputMarks;
  // Calls that arrive while the editor is being built are answered from the
  // controller's pending state and applied once the editor exists.
  controller.registerMethods();
  // A command typed as its key runs as the page takes the key, in its turn among the others.
  const setCommandKeys = runCommandKeys(window, window.__MARKLOOM_CONFIG__?.commandKeys, (method, args) => bridge.dispatch({ method, args }));
  // A page loaded before its configuration was known (made in advance) is given it once
  // it shows a note: what of it a running page takes, its command keys and the longest
  // a block may be (settings come with "settings.update").
  bridge.register('configure', (config) => {
    setCommandKeys(config?.commandKeys);
    controller.configure(config);
  });
  // Native code may send the document now: it arrives while the editor is built.
  bridge.post('listening', {});
  const root = document.getElementById('editor');
  try {
    const doc = await createEditor(root, {
      onTransaction: (tr, before, after) => controller.onTransaction(tr, before, after),
      editable: () => !controller.readOnly,
      onBlockTooLong: (limit) => controller.blockTooLong(limit),
      longestBlockBytes: () => controller.longestBlockBytes,
      longestBlockLines: () => controller.longestBlockLines,
    });
    mark('editor');
    controller.attach(doc);
  } catch (e) {
    bridge.reportError(`Editor failed to start: ${e?.message ?? e}`);
    return;
  }
  Markloom.controller = controller;
  bridge.post('ready', {});
  mark('ready');
}

start();
