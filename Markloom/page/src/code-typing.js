// Code turned on at an empty caret stays on while the user types, as Bold and
// Italic do. Inline code does not grow at its ends (it is not inclusive), so
// once the first character is in, the caret after it carries no code and the
// next character would be plain: what the caret was to type with is kept for
// the next character, until Code is pressed again (which takes it out of the
// caret's marks) or the caret moves (which clears them).
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';

const codeTypingKey = new PluginKey('markloom-code-typing');

// After text typed with code among the caret's marks: the caret keeps them.
function keepTypingInCode(transactions, oldState, state) {
  const code = state.schema.marks.inlineCode;
  const stored = oldState.storedMarks;
  if (!code || !stored || !code.isInSet(stored) || state.storedMarks) return null;
  if (!transactions.some((tr) => tr.docChanged) || transactions.some((tr) => tr.storedMarksSet)) return null;
  const { $cursor } = state.selection;
  // Only where what went in before the caret took the code mark: typing, not
  // a change somewhere else that left the caret where it was.
  if (!$cursor || !$cursor.nodeBefore?.isText || !code.isInSet($cursor.nodeBefore.marks)) return null;
  const moved = transactions.some((tr) => tr.selectionSet && !tr.docChanged);
  if (moved || $cursor.pos <= oldState.selection.from) return null;
  return state.tr.setStoredMarks(stored);
}

export const codeTypingPlugin = $prose(() => new Plugin({
  key: codeTypingKey,
  appendTransaction: keepTypingInCode,
}));
