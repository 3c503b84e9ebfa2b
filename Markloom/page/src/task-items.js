// A new item of a task list starts with an open box. Return splits a task
// item as the list keymap does (the split copies the item's attributes, its
// tick included) and then opens the box of the item the split made.
import { splitListItem } from '@milkdown/kit/prose/schema-list';
import { $shortcut } from '@milkdown/kit/utils';

export function splitTaskItem(state, dispatch) {
  const { $from, empty } = state.selection;
  const item = $from.depth >= 2 ? $from.node(-1) : null;
  // An empty item ends the list: that stays with the list keymap.
  if (item?.type.name !== 'list_item' || item.attrs.checked == null || !$from.parent.content.size) return false;
  // Return at the start of an item opens a new item before it.
  const before = empty && $from.parentOffset === 0 && $from.index(-1) === 0;
  return splitListItem(item.type)(state, dispatch && ((tr) => {
    const $caret = tr.selection.$from;
    let pos = $caret.before($caret.depth - 1);
    if (before) pos -= tr.doc.resolve(pos).nodeBefore?.nodeSize ?? 0;
    const made = tr.doc.nodeAt(pos);
    if (made?.type === item.type && made.attrs.checked) tr.setNodeMarkup(pos, undefined, { ...made.attrs, checked: false });
    dispatch(tr);
  }));
}

// Before the list keymap (priority 50).
export const taskItemKeys = $shortcut(() => ({ Enter: { key: 'Enter', onRun: () => splitTaskItem, priority: 60 } }));
