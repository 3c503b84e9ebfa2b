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

// A drop inserts where the pointer let go: the caret goes first to the place
// in the text nearest that point of the page (in CSS pixels of the window),
// never onto a node a later insertion would replace.
export function placeCaretAtPoint(view, left, top) {
  if (!Number.isFinite(left) || !Number.isFinite(top)) return false;
  const hit = view.posAtCoords({ left, top });
  if (!hit) return false;
  const { doc } = view.state;
  const $pos = doc.resolve(hit.pos);
  const selection = $pos.parent.inlineContent
    ? TextSelection.create(doc, hit.pos)
    : TextSelection.findFrom($pos, 1, true) ?? TextSelection.findFrom($pos, -1, true);
  if (!selection) return false;
  view.dispatch(view.state.tr.setSelection(selection));
  view.focus();
  return true;
}
