// Inline `$…$` and block `$$…$$` math: remark-math parses and writes the
// Markdown, KaTeX typesets it. Math nodes are atoms whose source is the
// "value" attribute; the typeset output always carries class "katex".
import katex from 'katex';
import remarkMath from 'remark-math';
import { $node, $remark, $view } from '@milkdown/kit/utils';

export const remarkMathPlugin = $remark('remarkMath', () => remarkMath);

// Renders through DOM construction (katex.render), never through an HTML
// string, so KaTeX's inline sizes are set via CSSOM and pass the page's CSP.
export function typeset(element, source, displayMode) {
  try {
    katex.render(source, element, { displayMode, throwOnError: false, output: 'htmlAndMathml', trust: false, strict: 'ignore' });
  } catch (e) {
    element.textContent = source;
    element.classList.add('math-error');
  }
}

function mathDOM(node, displayMode) {
  const el = document.createElement(displayMode ? 'div' : 'span');
  el.className = displayMode ? 'math-block' : 'math-inline';
  el.dataset.type = displayMode ? 'math_block' : 'math_inline';
  el.dataset.value = node.attrs.value;
  typeset(el, node.attrs.value, displayMode);
  return el;
}

export const mathInlineSchema = $node('math_inline', () => ({
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  attrs: { value: { default: '' } },
  toDOM: (node) => mathDOM(node, false),
  parseDOM: [{ tag: 'span[data-type="math_inline"]', getAttrs: (dom) => ({ value: dom.dataset.value ?? '' }) }],
  parseMarkdown: {
    match: (node) => node.type === 'inlineMath',
    runner: (state, node, type) => {
      state.addNode(type, { value: node.value ?? '' });
    },
  },
  toMarkdown: {
    match: (node) => node.type.name === 'math_inline',
    runner: (state, node) => {
      state.addNode('inlineMath', undefined, node.attrs.value);
    },
  },
}));

export const mathBlockSchema = $node('math_block', () => ({
  group: 'block',
  atom: true,
  selectable: true,
  defining: true,
  attrs: { value: { default: '' } },
  toDOM: (node) => mathDOM(node, true),
  parseDOM: [{ tag: 'div[data-type="math_block"]', getAttrs: (dom) => ({ value: dom.dataset.value ?? '' }) }],
  parseMarkdown: {
    match: (node) => node.type === 'math',
    runner: (state, node, type) => {
      state.addNode(type, { value: node.value ?? '' });
    },
  },
  toMarkdown: {
    match: (node) => node.type.name === 'math_block',
    runner: (state, node) => {
      state.addNode('math', undefined, node.attrs.value);
    },
  },
}));

// Typesetting thousands of formulas up front would make loading a long
// document slow, so the editor shows the source and typesets each formula
// when it comes near the visible area.
let observer = null;
function lazyTypeset(el, displayMode) {
  if (typeof IntersectionObserver !== 'function') {
    typeset(el, el.dataset.value, displayMode);
    return;
  }
  if (!observer) {
    observer = new IntersectionObserver((entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        observer.unobserve(entry.target);
        typeset(entry.target, entry.target.dataset.value, entry.target.dataset.type === 'math_block');
      }
    }, { rootMargin: '800px 0px' });
  }
  el.textContent = el.dataset.value;
  observer.observe(el);
}

function lazyMathDOM(node, displayMode) {
  const el = document.createElement(displayMode ? 'div' : 'span');
  el.className = displayMode ? 'math-block' : 'math-inline';
  el.dataset.type = displayMode ? 'math_block' : 'math_inline';
  el.dataset.value = node.attrs.value;
  lazyTypeset(el, displayMode);
  return el;
}

function mathView(displayMode) {
  return () => (node) => {
    const dom = lazyMathDOM(node, displayMode);
    return {
      dom,
      update: (next) => {
        if (next.type !== node.type) return false;
        if (next.attrs.value !== node.attrs.value) {
          dom.dataset.value = next.attrs.value;
          typeset(dom, next.attrs.value, displayMode);
        }
        node = next;
        return true;
      },
      ignoreMutation: () => true,
    };
  };
}

export const mathInlineView = $view(mathInlineSchema, mathView(false));
export const mathBlockView = $view(mathBlockSchema, mathView(true));

export const math = [remarkMathPlugin, mathInlineSchema, mathBlockSchema, mathInlineView, mathBlockView].flat();
