// The place in the text nearest a point of the page (in CSS pixels of the
// window): where a drop lands, and where a click on the page around the text
// puts the caret.
import { TextSelection } from '@milkdown/kit/prose/state';
import { flushTyping } from './typing.js';

// A point beside the text column (in the page's margins, above the first line,
// past the end of a line, below the last one) counts as the nearest point of
// the column. Never a node a later insertion would replace.
export function selectionNearest(view, left, top) {
  if (!Number.isFinite(left) || !Number.isFinite(top)) return null;
  const box = view.dom.getBoundingClientRect();
  const within = (value, low, high) => (high - low < 2 ? value : Math.min(Math.max(value, low + 1), high - 1));
  const hit = view.posAtCoords({ left: within(left, box.left, box.right), top: within(top, box.top, box.bottom) });
  if (!hit) return null;
  const { doc } = view.state;
  const $pos = doc.resolve(hit.pos);
  return $pos.parent.inlineContent
    ? TextSelection.create(doc, hit.pos)
    : TextSelection.findFrom($pos, 1, true) ?? TextSelection.findFrom($pos, -1, true);
}

// A press of the main button on the page around the text (the margins above,
// beside and below the text column, and the page beyond it) puts the caret at
// the place in the text nearest it and gives the text the keyboard, as a press
// in the text does. Left to the engine, such a press lands on an element that
// takes no focus, and it takes the focus from the text: what is typed next
// would reach nothing. Presses in the text are the engine's.
export function clickAroundText(view, event) {
  if (event.button !== 0 || !view.editable) return false;
  const target = event.target;
  const page = view.dom.ownerDocument.documentElement;
  // Not the text, a pop-up over it, or one of the page's scroll bars.
  if (target === view.dom || !target?.contains?.(view.dom)) return false;
  if (event.clientX >= page.clientWidth || event.clientY >= page.clientHeight) return false;
  const selection = selectionNearest(view, event.clientX, event.clientY);
  if (!selection) return false;
  event.preventDefault();
  flushTyping(view);
  view.dispatch(view.state.tr.setSelection(selection).scrollIntoView());
  view.focus();
  return true;
}
