// Backspace at the start of an empty list item that has one before it takes
// the item away and puts the caret at the end of the text before it. Left to
// the engine's join, the item's empty paragraph went into the item before as
// a block of its own: a line on the screen that the note did not hold, and
// text typed there was a second paragraph of that item, which loosened its
// list. (The first item of a list leaves its list, as the list keymap does;
// an empty task keeps its box for the task keys.)
import { $shortcut } from '@milkdown/kit/utils';
import { TextSelection } from '@milkdown/kit/prose/state';

export function removeEmptyItem(state, dispatch) {
  const { $from, empty } = state.selection;
  if (!empty || $from.parentOffset !== 0 || $from.parent.content.size || $from.depth < 3) return false;
  const item = $from.node(-1);
  if (item.type.name !== 'list_item' || item.childCount !== 1 || item.attrs.checked != null || $from.index(-2) === 0) return false;
  if (dispatch) {
    const start = $from.before(-1);
    const tr = state.tr.delete(start, $from.after(-1));
    dispatch(tr.setSelection(TextSelection.near(tr.doc.resolve(start), -1)).scrollIntoView());
  }
  return true;
}

// Before the list keymap (priority 50).
export const emptyItemKeys = $shortcut(() => ({ Backspace: { key: 'Backspace', onRun: () => removeEmptyItem, priority: 60 } }));
