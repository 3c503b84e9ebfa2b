// Inline `$…$` and block `$$…$$` math: remark-math parses (single dollars
// by the rule typing follows) and writes the Markdown, KaTeX typesets it (see
// math-typeset.js). Math nodes are atoms whose source is the "value"
// attribute; the typeset output always carries class "katex".
import remarkMath from 'remark-math';
import { InputRule } from '@milkdown/kit/prose/inputrules';
import { $node, $remark, $view, $inputRule } from '@milkdown/kit/utils';
import { typeset } from './math-typeset.js';
import { MathView } from './math-view.js';

const DOLLAR = 36;
const isWhiteSpace = (code) => code === 32 || (code !== null && code < 0); // space, tab, line endings
const isDigit = (code) => code !== null && code >= 48 && code <= 57;

// Whether a `$…$` that the parser closed reads as a formula by the rule
// typing follows (INLINE_MATH_TYPED below): the opening dollar has no white
// space after it, the closing one none before it and no digit after it, so
// "costs $5 and $6" stays text. `codes` are the characters of the span,
// dollars included; `next` is the one after it. Spans of two or more dollars
// are read as remark-math reads them.
function readsAsTyped(codes, next) {
  if (codes.length < 3 || codes[1] === DOLLAR) return true;
  return !isWhiteSpace(codes[1]) && !isWhiteSpace(codes[codes.length - 2]) && !isDigit(next);
}

// remark-math's inline construct, turned down where the span does not read
// as typed: its dollar is then text, and the next dollar may open a formula.
function typedMathText(construct) {
  return {
    ...construct,
    tokenize(effects, ok, nok) {
      const codes = [];
      const tracked = { ...effects, consume: (code) => { codes.push(code); effects.consume(code); } };
      const closed = (code) => (readsAsTyped(codes, code) ? ok(code) : nok(code));
      return construct.tokenize.call(this, tracked, closed, nok);
    },
  };
}

function remarkMathAsTyped(options) {
  remarkMath.call(this, options);
  const extensions = this.data().micromarkExtensions;
  const text = extensions[extensions.length - 1]?.text;
  if (text?.[DOLLAR]) text[DOLLAR] = typedMathText(text[DOLLAR]);
}

export const remarkMathPlugin = $remark('remarkMath', () => remarkMathAsTyped);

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
