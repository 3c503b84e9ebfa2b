// Media stored by native code (a drop or a paste) inserted at the caret as
// an embed: an image node whose source native code wrote; a video is the
// same with a video file's extension.
import { selectionNearest } from './nearest-place.js';

export function insertMedia(view, src, alt) {
  if (typeof src !== 'string' || !src.trim()) return false;
  const { schema } = view.state;
  const node = schema.nodes.image.create({ src: src.trim(), alt: typeof alt === 'string' ? alt : '' });
  view.dispatch(view.state.tr.replaceSelectionWith(node, false).scrollIntoView());
  return true;
}

// A drop inserts where the pointer let go: the caret goes there first.
export function placeCaretAtPoint(view, left, top) {
  hideDropMark(view);
  const selection = selectionNearest(view, left, top);
  if (!selection) return false;
  view.dispatch(view.state.tr.setSelection(selection));
  view.focus();
  return true;
}

// While files are dragged over the note, a bar like a caret marks where they
// would land; it goes when the drag leaves or drops.
const marks = new WeakMap();

export function showDropMark(view, left, top) {
  const selection = selectionNearest(view, left, top);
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
