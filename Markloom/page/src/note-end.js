// A caret after the note's last block. A table, code block, rule, picture or
// formula that ends the note leaves no line to type on after it: a click below
// it, or Down from it, puts the caret in a new empty paragraph after it. The
// paragraph is not part of the text until something is typed there (see
// serializeWithSources).
import { TextSelection, NodeSelection } from '@milkdown/kit/prose/state';
import { flushTyping } from './typing.js';

// Whether the note ends in a block that has no line to type on after it (a
// paragraph holding only pictures counts as one).
function endsInBlock(doc) {
  const last = doc.lastChild;
  if (!last || last.type.name === 'heading') return false;
  if (last.type.name !== 'paragraph') return true;
  let pictures = last.childCount > 0;
  last.forEach((child) => (pictures &&= !child.isText && child.isAtom));
  return pictures;
}

// Marks a change of the document that leaves its text as it was: it is not
// reported as an edit.
export const LEAVES_TEXT = 'markloom.leavesText';

// Puts the caret in an empty paragraph after the last block, adding one. The
// text is the same, so this is no edit: nothing is to be saved for it.
export function caretAfterLastBlock(view) {
  flushTyping(view);
  const { state } = view;
  const end = state.doc.content.size;
  const tr = state.tr.insert(end, state.schema.nodes.paragraph.create());
  tr.setSelection(TextSelection.create(tr.doc, end + 1)).setMeta('addToHistory', false).setMeta(LEAVES_TEXT, true);
  view.dispatch(tr.scrollIntoView());
}

// Whether the selection is on the note's last line: in the last block's last
// text block (for a table, its last row) or on the last block itself.
function onLastLine(view) {
  const { selection, doc } = view.state;
  if (selection instanceof NodeSelection) return selection.to === doc.content.size;
  const { $head } = selection;
  if (!$head.parent.inlineContent || $head.index(0) !== doc.childCount - 1) return false;
  const row = findRow($head);
  if (row && row.index !== row.table.childCount - 1) return false;
  if (!row && TextSelection.findFrom(doc.resolve($head.after()), 1, true)) return false;
  return view.endOfTextblock('down');
}

function findRow($pos) {
  for (let d = $pos.depth; d > 0; d--) {
    if ($pos.node(d).type.spec.tableRole === 'row') return { index: $pos.index(d - 1), table: $pos.node(d - 1) };
  }
  return null;
}

// Down on the last line of a note that ends in a block.
export function downFromLastBlock(view, event) {
  if (event.key !== 'ArrowDown' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return false;
  if (!view.editable || !endsInBlock(view.state.doc) || !onLastLine(view)) return false;
  caretAfterLastBlock(view);
  return true;
}

// A press of the main button below the last block of a note that ends in one.
// The editor's own element ends some way below its last block and the page
// goes on below it: either place counts.
export function clickBelowLastBlock(view, event, stillReading) {
  if (event.button !== 0 || event.detail > 1 || !view.editable || stillReading()) return false;
  if (!endsInBlock(view.state.doc)) return false;
  const last = view.dom.lastElementChild;
  if (!last || event.clientY <= last.getBoundingClientRect().bottom) return false;
  // On the editor's own element or the page around it, not on a block, a pop-up or
  // the page's scroll bar.
  const target = event.target;
  if (!target?.contains?.(view.dom) || event.clientX >= view.dom.ownerDocument.documentElement.clientWidth) return false;
  event.preventDefault();
  view.focus();
  caretAfterLastBlock(view);
  return true;
}
