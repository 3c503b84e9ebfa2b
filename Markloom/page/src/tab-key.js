// Tab and Shift+Tab that no list or table took. Left to the engine, they would
// move the keyboard focus on out of the text, and what is typed next would be
// lost. In code Tab puts in a tab character, as code is written; elsewhere it
// keeps the caret where it is and puts in nothing: a tab in a paragraph,
// heading or quote has no Markdown of its own (at the start of a line it would
// turn the paragraph into code). Ctrl+Tab leaves the editor (native code).
import { $shortcut } from '@milkdown/kit/utils';

export function tabInText(state, dispatch) {
  const { $from, $to } = state.selection;
  if ($from.parent.type.spec.code && $from.sameParent($to) && dispatch) dispatch(state.tr.insertText('\t').scrollIntoView());
  return true;
}

const keepCaret = () => true;

// After every other Tab binding: lists indent and tables move between cells first.
export const tabKeys = $shortcut(() => ({
  Tab: { key: 'Tab', onRun: () => tabInText, priority: -100 },
  'Shift-Tab': { key: 'Shift-Tab', onRun: () => keepCaret, priority: -100 },
}));
