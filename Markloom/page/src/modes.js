// Writing modes and caret settings mirrored from native code. Focus mode
// marks the top-level block holding the caret (the stylesheet dims the
// rest); typewriter mode keeps the caret line in the middle of the window.
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';
import { rangeRect, scrollToMiddle } from './in-sight.js';

export const SETTING_CLASSES = {
  'editor.focusMode': 'focus-mode',
  'editor.typewriterMode': 'typewriter-mode',
  'editor.hideCompletedTasks': 'hide-completed-tasks',
  'labs.virtualCursor': 'virtual-cursor',
  'labs.inlineElementCaretGuideInner': 'caret-guide-inner',
  'labs.inlineElementCaretGuideOuter': 'caret-guide-outer',
};

// Values used while native code has sent none.
export const SETTING_DEFAULTS = {
  'editor.focusMode': false,
  'editor.typewriterMode': false,
  'editor.hideCompletedTasks': false,
  'labs.virtualCursor': true,
  'labs.inlineElementCaretGuideInner': true,
  'labs.inlineElementCaretGuideOuter': false,
};

const focusKey = new PluginKey('markloom-focus-block');

// The mark of the top-level block holding the caret. Building a decoration
// set walks the document's top-level blocks, so the set is built afresh only
// when the caret moves to another block; edits inside the block move it along.
function focusDecorations(state, previous, tr) {
  const $from = state.selection.$from;
  if ($from.depth < 1) return DecorationSet.empty;
  const start = $from.before(1);
  const node = state.doc.nodeAt(start);
  if (!node) return DecorationSet.empty;
  const end = start + node.nodeSize;
  const mapped = previous && tr ? previous.map(tr.mapping, state.doc) : previous;
  const kept = mapped?.find(start, end) ?? [];
  if (kept.length === 1 && kept[0].from === start && kept[0].to === end) return mapped;
  return DecorationSet.create(state.doc, [Decoration.node(start, end, { class: 'focus-current' })]);
}

// The block is marked only while focus mode is on (see setFocusMarking):
// every decoration set adds to the editor's work over each top-level block
// whenever it redraws. Documents loaded later start with the mode as it is.
export const focusBlockPlugin = $prose(() => {
  const marking = { on: false };
  return new Plugin({
    key: focusKey,
    state: {
      init: (_config, state) => (marking.on ? focusDecorations(state, null, null) : DecorationSet.empty),
      apply(tr, previous, _old, state) {
        const on = tr.getMeta(focusKey);
        if (on !== undefined) {
          marking.on = on;
          return on ? focusDecorations(state, null, null) : DecorationSet.empty;
        }
        if (!marking.on || !(tr.docChanged || tr.selectionSet)) return previous;
        return focusDecorations(state, previous, tr);
      },
    },
    props: {
      decorations: (state) => focusKey.getState(state),
    },
  });
});

export function setFocusMarking(view, on) {
  view.dispatch(view.state.tr.setMeta(focusKey, Boolean(on)).setMeta('addToHistory', false));
}

export function centreCaret(view, win) {
  const { head } = view.state.selection;
  const line = rangeRect(view, head, head);
  if (line) scrollToMiddle(win, line);
}
