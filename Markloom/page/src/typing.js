// Typed characters go straight into the document. Left to the browser, each
// key runs its native editing command and layout over the whole editable
// element, and ProseMirror then reads the change back from the DOM; both grow
// with the document. Here a printable key becomes one transaction, through
// the same text-input hooks (input rules) the DOM path uses; composition
// (input methods, dead keys) stays with the browser.
import { Plugin, PluginKey, TextSelection } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';

const typingKey = new PluginKey('markloom-typing');

export function typeCharacter(view, event) {
  if (!view.editable || view.composing || event.isComposing || event.keyCode === 229) return false;
  if (!event.charCode || (event.ctrlKey && !event.altKey) || event.metaKey) return false;
  const text = String.fromCharCode(event.charCode);
  if (/[\r\n]/.test(text)) return false;
  const { selection } = view.state;
  if (!(selection instanceof TextSelection) || !selection.$from.parent.inlineContent) return false;
  const deflt = () => view.state.tr.insertText(text).scrollIntoView();
  if (!view.someProp('handleTextInput', (f) => f(view, selection.from, selection.to, text, deflt))) view.dispatch(deflt());
  return true;
}

export const typingPlugin = $prose(() => new Plugin({
  key: typingKey,
  props: { handleKeyPress: typeCharacter },
}));
