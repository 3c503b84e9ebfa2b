// Raw HTML stays in the document as an "html" node holding its source. It is
// never executed: a block of HTML is shown sanitised, an inline tag fragment
// (which means nothing on its own) is shown as its source text.
import { $view } from '@milkdown/kit/utils';
import { htmlSchema } from '@milkdown/kit/preset/commonmark';
import { sanitizedFragment, isWholeElement } from './sanitize.js';


function render(dom, value) {
  dom.replaceChildren();
  dom.dataset.value = value;
  if (isWholeElement(value)) {
    dom.classList.add('html-rendered');
    dom.classList.remove('html-source');
    dom.appendChild(sanitizedFragment(value));
  } else {
    dom.classList.add('html-source');
    dom.classList.remove('html-rendered');
    dom.textContent = value;
  }
}

export const htmlView = $view(htmlSchema.node, () => (node) => {
  const dom = document.createElement('span');
  dom.dataset.type = 'html';
  dom.className = 'html-node';
  render(dom, node.attrs.value);
  return {
    dom,
    update: (next) => {
      if (next.type !== node.type) return false;
      if (next.attrs.value !== node.attrs.value) render(dom, next.attrs.value);
      node = next;
      return true;
    },
    ignoreMutation: () => true,
    stopEvent: () => false,
  };
});
