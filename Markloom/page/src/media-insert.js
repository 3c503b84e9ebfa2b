// Media stored by native code (a drop or a paste) inserted at the caret as
// an embed: an image node whose source native code wrote; a video is the
// same with a video file's extension.
export function insertMedia(view, src, alt) {
  if (typeof src !== 'string' || !src.trim()) return false;
  const { schema } = view.state;
  const node = schema.nodes.image.create({ src: src.trim(), alt: typeof alt === 'string' ? alt : '' });
  view.dispatch(view.state.tr.replaceSelectionWith(node, false).scrollIntoView());
  return true;
}
