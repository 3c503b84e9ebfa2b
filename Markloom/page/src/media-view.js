// Shows images with their source mapped to a tessaryn-media URL; the
// document keeps the source exactly as written.
import { $view } from '@milkdown/kit/utils';
import { imageSchema } from '@milkdown/kit/preset/commonmark';
import { mediaURL } from './media.js';
import { pageContext } from './page-context.js';

export const imageView = $view(imageSchema.node, () => (node) => {
  const dom = document.createElement('img');
  const render = (n) => {
    dom.setAttribute('src', mediaURL(n.attrs.src, pageContext.filePath));
    dom.setAttribute('alt', n.attrs.alt ?? '');
    if (n.attrs.title) dom.setAttribute('title', n.attrs.title);
    else dom.removeAttribute('title');
  };
  render(node);
  return {
    dom,
    update: (next) => {
      if (next.type !== node.type) return false;
      node = next;
      render(node);
      return true;
    },
  };
});
