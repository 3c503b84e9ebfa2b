// Typed characters go straight into the document. Left to the browser, each
// key runs its native editing command and layout over the whole editable
// element, and ProseMirror then reads the change back from the DOM; both grow
// with the document. Here a printable key becomes a transaction, through the
// same text-input hooks (input rules) the DOM path uses; composition (input
// methods, dead keys) stays with the browser.
//
// Letters and digits typed faster than frames are drawn go in together, once
// per frame, so a burst of typing is shown as it comes instead of after its
// last key. Any other key, character or click first puts in what is waiting;
// other characters go in one by one, as input rules end on them.
import { Plugin, PluginKey, TextSelection } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';

const typingKey = new PluginKey('markloom-typing');
const WORD_CHARACTER = /^[\p{L}\p{N}]$/u;
// Typed text is put in by then even where no frame is drawn (a hidden page).
const LATEST_MS = 100;

// Characters waiting for the next frame, per view.
const waiting = new WeakMap();

function insert(view, text) {
  const { from, to } = view.state.selection;
  const deflt = () => view.state.tr.insertText(text).scrollIntoView();
  if (!view.someProp('handleTextInput', (f) => f(view, from, to, text, deflt))) view.dispatch(deflt());
}

// Puts in the characters waiting for the next frame.
export function flushTyping(view) {
  const entry = waiting.get(view);
  if (!entry) return;
  waiting.delete(view);
  const win = view.dom.ownerDocument.defaultView;
  win.cancelAnimationFrame?.(entry.frame);
  win.clearTimeout(entry.timer);
  if (view.editable) insert(view, entry.text);
}

function queue(view, text) {
  const entry = waiting.get(view);
  if (entry) {
    entry.text += text;
    return;
  }
  const win = view.dom.ownerDocument.defaultView;
  const flush = () => flushTyping(view);
  waiting.set(view, { text, frame: win.requestAnimationFrame?.(flush), timer: win.setTimeout(flush, LATEST_MS) });
}

// The character a key press types. The engine hands a character beyond
// U+FFFF (an emoji) in `charCode` cut to 16 bits, but whole in `key`.
export function typedText(event) {
  const { key, charCode } = event;
  if (typeof key === 'string' && key.length === 2 && key.codePointAt(0) > 0xffff) return key;
  return charCode > 0 && charCode <= 0x10ffff ? String.fromCodePoint(charCode) : '';
}

export function typeCharacter(view, event) {
  if (!view.editable || view.composing || event.isComposing || event.keyCode === 229) return false;
  if ((event.ctrlKey && !event.altKey) || event.metaKey) return false;
  const text = typedText(event);
  if (!text || /[\r\n]/.test(text)) return false;
  const { selection } = view.state;
  if (!(selection instanceof TextSelection) || !selection.$from.parent.inlineContent) return false;
  if (selection.empty && WORD_CHARACTER.test(text)) {
    queue(view, text);
    return true;
  }
  flushTyping(view);
  insert(view, text);
  return true;
}

export const typingPlugin = $prose(() => new Plugin({
  key: typingKey,
  props: { handleKeyPress: typeCharacter },
  view(view) {
    // Before the editor's own handlers see the event.
    const flush = () => flushTyping(view);
    const events = ['keydown', 'mousedown', 'compositionstart', 'blur'];
    for (const type of events) view.dom.addEventListener(type, flush, true);
    return {
      destroy() {
        for (const type of events) view.dom.removeEventListener(type, flush, true);
        waiting.delete(view);
      },
    };
  },
}));
