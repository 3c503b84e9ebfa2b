// Inline `$…$` and block `$$…$$` math: remark-math parses and writes the
// Markdown, KaTeX typesets it (see math-typeset.js). Math nodes are atoms
// whose source is the "value" attribute; the typeset output always carries
// class "katex".
import remarkMath from 'remark-math';
import { InputRule } from '@milkdown/kit/prose/inputrules';
import { $node, $remark, $view, $inputRule } from '@milkdown/kit/utils';
import { typeset } from './math-typeset.js';
import { MathView } from './math-view.js';

export const remarkMathPlugin = $remark('remarkMath', () => remarkMath);

function mathDOM(node, displayMode) {
  const el = document.createElement(displayMode ? 'div' : 'span');
  el.className = displayMode ? 'math-block' : 'math-inline';
  el.dataset.type = displayMode ? 'math_block' : 'math_inline';
  el.dataset.value = node.attrs.value;
  typeset(el, node.attrs.value, displayMode);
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

export const mathInlineView = $view(mathInlineSchema, () => (node, view, getPos) => new MathView(node, view, getPos, false));
export const mathBlockView = $view(mathBlockSchema, () => (node, view, getPos) => new MathView(node, view, getPos, true));

// Typing the closing dollar of `$…$` makes the span a formula when its TeX
// touches both dollars ("$x^2$"); prices ("costs $5 and $6") stay text, as
// does a dollar after a backslash or another dollar.
export const INLINE_MATH_TYPED = /(?<![\\$])\$([^\s$](?:[^$]*[^\s$\\])?)\$$/;

export const mathInlineInputRule = $inputRule((ctx) => new InputRule(INLINE_MATH_TYPED, (state, match, start, end) => {
  const code = state.schema.marks.inlineCode;
  if (code && state.doc.rangeHasMark(start, end, code)) return null;
  return state.tr.replaceWith(start, end, mathInlineSchema.type(ctx).create({ value: match[1] }));
}));

export const math = [remarkMathPlugin, mathInlineSchema, mathBlockSchema, mathInlineView, mathBlockView].flat();
