// Media stored by native code (a drop or a paste) inserted at the caret as
// an embed: an image node whose source native code wrote; a video is the
// same with a video file's extension.
import { TextSelection } from '@milkdown/kit/prose/state';

export function insertMedia(view, src, alt) {
  if (typeof src !== 'string' || !src.trim()) return false;
  const { schema } = view.state;
  const node = schema.nodes.image.create({ src: src.trim(), alt: typeof alt === 'string' ? alt : '' });
  view.dispatch(view.state.tr.replaceSelectionWith(node, false).scrollIntoView());
  return true;
}

// Where a drop at that point of the page (in CSS pixels of the window) goes:
// the place in the text nearest it, never a node a later insertion would
// replace. A point beside the text column (in the page's margins, past the
// end of a line) counts as the nearest point of the column.
function dropSelection(view, left, top) {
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

// A drop inserts where the pointer let go: the caret goes there first.
export function placeCaretAtPoint(view, left, top) {
  hideDropMark(view);
  const selection = dropSelection(view, left, top);
  if (!selection) return false;
  view.dispatch(view.state.tr.setSelection(selection));
  view.focus();
  return true;
}

// While files are dragged over the note, a bar like a caret marks where they
// would land; it goes when the drag leaves or drops.
const marks = new WeakMap();

export function showDropMark(view, left, top) {
  const selection = dropSelection(view, left, top);
  if (!selection) {
    hideDropMark(view);
    return false;
  }
  const at = view.coordsAtPos(selection.head);
  let mark = marks.get(view);
  if (!mark) {
    const document = view.dom.ownerDocument;
    mark = document.createElement('div');
    mark.className = 'drop-mark';
    mark.setAttribute('aria-hidden', 'true');
    document.body.appendChild(mark);
    marks.set(view, mark);
  }
  mark.style.left = `${at.left}px`;
  mark.style.top = `${at.top}px`;
  mark.style.height = `${Math.max(at.bottom - at.top, 1)}px`;
  return true;
}

export function hideDropMark(view) {
  marks.get(view)?.remove();
  marks.delete(view);
}
