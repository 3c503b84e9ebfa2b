// Inline `$…$` and block `$$…$$` math: remark-math parses and writes the
// Markdown, KaTeX typesets it. Math nodes are atoms whose source is the
// "value" attribute; the typeset output always carries class "katex".
import remarkMath from 'remark-math';
import { $node, $remark, $view } from '@milkdown/kit/utils';

export const remarkMathPlugin = $remark('remarkMath', () => remarkMath);

// KaTeX is a third of the page's script, and the page's text shows without
// it: it is a script of its own, loaded once the first document is on the
// screen (or when a formula asks for it first). Until it is in, a formula
// shows its source, and is typeset as soon as KaTeX comes.
let katex = null;
let loading = null;
const waiting = new Map(); // element -> { source, displayMode }

export function loadMath() {
  loading ??= import('katex').then(
    (module) => {
      katex = module.default;
      const pending = [...waiting];
      waiting.clear();
      for (const [element, { source, displayMode }] of pending) typeset(element, source, displayMode);
    },
    () => {
      loading = null; // tried again by the next formula
    },
  );
  return loading;
}

// Renders through DOM construction (katex.render), never through an HTML
// string, so KaTeX's inline sizes are set via CSSOM and pass the page's CSP.
export function typeset(element, source, displayMode) {
  if (!katex) {
    element.textContent = source;
    waiting.set(element, { source, displayMode });
    loadMath();
    return;
  }
  try {
    katex.render(source, element, { displayMode, throwOnError: false, output: 'htmlAndMathml', trust: false, strict: 'ignore' });
  } catch (e) {
    element.textContent = source;
    element.classList.add('math-error');
  }
}

function mathDOM(node, displayMode, lazy = false) {
  const el = document.createElement(displayMode ? 'div' : 'span');
  el.className = displayMode ? 'math-block' : 'math-inline';
  el.dataset.type = displayMode ? 'math_block' : 'math_inline';
  el.dataset.value = node.attrs.value;
  if (lazy) lazyTypeset(el, displayMode);
  else typeset(el, node.attrs.value, displayMode);
  return el;
}

// One atom node per math form: `name` in the editor, `mdastType` in remark.
function mathSchema(name, mdastType, displayMode) {
  return $node(name, () => ({
    group: displayMode ? 'block' : 'inline',
    inline: !displayMode,
    atom: true,
    selectable: true,
    defining: displayMode,
    attrs: { value: { default: '' } },
    toDOM: (node) => mathDOM(node, displayMode),
    parseDOM: [{ tag: `${displayMode ? 'div' : 'span'}[data-type="${name}"]`, getAttrs: (dom) => ({ value: dom.dataset.value ?? '' }) }],
    parseMarkdown: {
      match: (node) => node.type === mdastType,
      runner: (state, node, type) => {
        state.addNode(type, { value: node.value ?? '' });
      },
    },
    toMarkdown: {
      match: (node) => node.type.name === name,
      runner: (state, node) => {
        state.addNode(mdastType, undefined, node.attrs.value);
      },
    },
  }));
}

export const mathInlineSchema = mathSchema('math_inline', 'inlineMath', false);
export const mathBlockSchema = mathSchema('math_block', 'math', true);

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

function mathView(displayMode) {
  return () => (node) => {
    const dom = mathDOM(node, displayMode, true);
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
