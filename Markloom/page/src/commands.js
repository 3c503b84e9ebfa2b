// Formatting and structure commands, written against the editor's schema
// with the standard ProseMirror command helpers.
import { toggleMark, setBlockType, wrapIn, lift } from '@milkdown/kit/prose/commands';
import { wrapInList, liftListItem } from '@milkdown/kit/prose/schema-list';
import { undo as pmUndo, redo as pmRedo } from '@milkdown/kit/prose/history';
import { TextSelection, NodeSelection, AllSelection } from '@milkdown/kit/prose/state';
import {
  addRowBefore, addRowAfter, addColumnBefore, addColumnAfter, deleteRow, deleteColumn, deleteTable,
  selectedRect, isInTable,
} from '@milkdown/kit/prose/tables';
import { bringSelectionIntoSight } from './in-sight.js';

const MARKS = { bold: 'strong', italic: 'emphasis', strikethrough: 'strike_through', code: 'inlineCode' };

function run(view, command) {
  return command(view.state, view.dispatch, view);
}

export function applyFormat(view, mark) {
  const type = view.state.schema.marks[MARKS[mark]];
  if (!type) return false;
  return run(view, toggleMark(type));
}

// Finds the closest ancestor of the selection matching `test`.
export function findAncestor($pos, test) {
  for (let d = $pos.depth; d > 0; d--) {
    const node = $pos.node(d);
    if (test(node)) return { node, depth: d, pos: $pos.before(d) };
  }
  return null;
}

// Whether a position lies in a table.
export const inTable = ($pos) => findAncestor($pos, (node) => Boolean(node.type.spec.tableRole)) !== null;

export function insertHeading(view, level) {
  const { schema, selection } = view.state;
  const lvl = Math.min(6, Math.max(1, Number(level) || 1));
  const parent = selection.$from.parent;
  // The same heading level again turns the block back into a paragraph.
  if (parent.type === schema.nodes.heading && parent.attrs.level === lvl) return setParagraph(view);
  return run(view, setBlockType(schema.nodes.heading, { level: lvl }));
}

export function setParagraph(view) {
  return run(view, setBlockType(view.state.schema.nodes.paragraph));
}

function listKindOf(listNode, itemNode) {
  if (listNode.type.name === 'ordered_list') return 'ordered_list';
  if (itemNode && itemNode.attrs.checked !== null && itemNode.attrs.checked !== undefined) return 'task_list';
  return 'bullet_list';
}

function setTaskState(view, list, checked) {
  const tr = view.state.tr;
  list.node.forEach((item, offset) => {
    const pos = list.pos + 1 + offset;
    if ('checked' in item.attrs) tr.setNodeMarkup(pos, undefined, { ...item.attrs, checked });
  });
  view.dispatch(tr);
}

export function toggleList(view, kind) {
  const { schema } = view.state;
  const listTypes = [schema.nodes.bullet_list, schema.nodes.ordered_list];
  const list = findAncestor(view.state.selection.$from, (n) => listTypes.includes(n.type));
  const item = findAncestor(view.state.selection.$from, (n) => n.type === schema.nodes.list_item);
  if (list) {
    const current = listKindOf(list.node, item?.node);
    if (current === kind) return run(view, liftListItem(schema.nodes.list_item));
    // Another kind of list: change the list in place.
    const targetType = kind === 'ordered_list' ? schema.nodes.ordered_list : schema.nodes.bullet_list;
    if (list.node.type !== targetType) view.dispatch(view.state.tr.setNodeMarkup(list.pos, targetType));
    const relisted = findAncestor(view.state.selection.$from, (n) => listTypes.includes(n.type));
    setTaskState(view, relisted, kind === 'task_list' ? false : null);
    return true;
  }
  const type = kind === 'ordered_list' ? schema.nodes.ordered_list : schema.nodes.bullet_list;
  if (!run(view, wrapInList(type))) return false;
  if (kind === 'task_list') {
    const made = findAncestor(view.state.selection.$from, (n) => n.type === type);
    if (made) setTaskState(view, made, false);
  }
  return true;
}

export function toggleCodeBlock(view) {
  const { schema, selection } = view.state;
  if (selection.$from.parent.type === schema.nodes.code_block) return setParagraph(view);
  return run(view, setBlockType(schema.nodes.code_block));
}

export function toggleBlockquote(view) {
  const { schema } = view.state;
  if (findAncestor(view.state.selection.$from, (n) => n.type === schema.nodes.blockquote)) return run(view, lift);
  return run(view, wrapIn(schema.nodes.blockquote));
}

// Inserts a block after the top-level block that holds the selection and
// puts the caret into it (or selects it when it cannot hold a caret). On an
// empty line the new block takes that line's place: an empty paragraph left
// above it would show a blank line the file does not have. An empty list
// item (Return at the end of an item makes one) is such a line: it is taken
// out of its lists first, as Return in it would, and the block takes its place.
function insertBlockAfterCurrent(view, node) {
  const tr = withEmptyItemLifted(view.state);
  const $from = tr.selection.$from;
  let at;
  if (isEmptyLine($from)) {
    at = $from.before(1);
    tr.replaceWith(at, $from.after(1), node);
  } else {
    at = $from.depth === 0 ? tr.selection.to : $from.after(1);
    tr.insert(at, node);
  }
  const inside = at + 1;
  if (node.isTextblock) tr.setSelection(TextSelection.create(tr.doc, inside));
  else if (node.isAtom) tr.setSelection(NodeSelection.create(tr.doc, at));
  else tr.setSelection(TextSelection.near(tr.doc.resolve(inside)));
  view.dispatch(tr.scrollIntoView());
  return true;
}

// Whether `$pos` is in an empty top-level paragraph.
function isEmptyLine($pos) {
  return $pos.depth === 1 && $pos.parent.type.name === 'paragraph' && $pos.parent.content.size === 0;
}

// Whether `$pos` is in a list item holding only an empty paragraph.
function isEmptyItem($pos) {
  return $pos.depth > 1 && $pos.parent.type.name === 'paragraph' && $pos.parent.content.size === 0
    && $pos.node(-1).type.name === 'list_item' && $pos.node(-1).childCount === 1;
}

// A transaction that takes the empty list item holding the caret out of
// every list around it, leaving an empty top-level paragraph (none when the
// caret is elsewhere).
function withEmptyItemLifted(state) {
  const tr = state.tr;
  let current = state;
  while (isEmptyItem(current.selection.$from)) {
    let lifted = null;
    liftListItem(state.schema.nodes.list_item)(current, (made) => { lifted = made; });
    if (!lifted) break;
    lifted.steps.forEach((step) => tr.step(step));
    current = current.apply(lifted);
  }
  if (current !== state) tr.setSelection(TextSelection.create(tr.doc, current.selection.from));
  return tr;
}

export function insertCodeBlock(view) {
  return insertBlockAfterCurrent(view, view.state.schema.nodes.code_block.create());
}

export function insertHorizontalRule(view) {
  const { schema } = view.state;
  const tr = view.state.tr.replaceSelectionWith(schema.nodes.hr.create());
  // With no text after it the rule ends up selected, and the next key would
  // replace it: the caret goes into a new paragraph after the rule instead.
  if (tr.selection instanceof NodeSelection && tr.selection.node.type === schema.nodes.hr) {
    const after = tr.selection.to;
    tr.insert(after, schema.nodes.paragraph.create());
    tr.setSelection(TextSelection.create(tr.doc, after + 1));
  }
  view.dispatch(tr.scrollIntoView());
  return true;
}

export function insertMathBlock(view) {
  return insertBlockAfterCurrent(view, view.state.schema.nodes.math_block.create({ value: '' }));
}

export function insertTable(view, rows = 3, cols = 3) {
  const { schema } = view.state;
  const cell = (type) => type.createAndFill();
  const header = schema.nodes.table_header_row.create(null, Array.from({ length: cols }, () => cell(schema.nodes.table_header)));
  const body = Array.from({ length: rows - 1 }, () => schema.nodes.table_row.create(null, Array.from({ length: cols }, () => cell(schema.nodes.table_cell))));
  return insertBlockAfterCurrent(view, schema.nodes.table.create(null, [header, ...body]));
}

// Whether "insert link" makes the selection a link, rather than a new link
// with placeholder text. A link's text is text: a formula, a footnote
// reference or inline HTML selected on its own is none (as a link's text it
// would be written as a link the editor neither shows nor edits), and a new
// link goes after it, as at a caret there.
export function linksSelection(state) {
  const { selection, doc } = state;
  if (selection.empty || !selection.$to.parent.inlineContent) return !selection.empty;
  let text = false;
  doc.nodesBetween(selection.from, selection.to, (node) => {
    text ||= node.isText;
    return !text;
  });
  return text;
}

export function insertLink(view) {
  const { state } = view;
  const link = state.schema.marks.link;
  if (linksSelection(state)) return run(view, toggleMark(link, { href: '' }));
  const at = state.selection.to;
  const text = state.schema.text('link', [link.create({ href: '' })]);
  const tr = state.tr.insert(at, text);
  tr.setSelection(TextSelection.create(tr.doc, at, at + 4));
  view.dispatch(tr);
  return true;
}

// Undo and Redo step through the note's history wherever the keyboard is in
// it, a formula's source included; the change made is brought into sight.
function stepHistory(view, command) {
  const active = view.dom.ownerDocument.activeElement;
  const inField = active !== view.dom && view.dom.contains(active);
  const stepped = run(view, command);
  if (stepped && inField) bringSelectionIntoSight(view);
  return stepped;
}

// The whole note selected, as Ctrl+A selects it in the editor: the engine's own Select
// All knows only the blocks of a long note that are laid out.
export function selectAll(view) {
  view.dispatch(view.state.tr.setSelection(new AllSelection(view.state.doc)));
  view.focus();
}

export const undo = (view) => stepHistory(view, pmUndo);
export const redo = (view) => stepHistory(view, pmRedo);

export const tableCommands = {
  tableAddRowBefore: addRowBefore,
  tableAddRowAfter: addRowAfter,
  tableAddColBefore: addColumnBefore,
  tableAddColAfter: addColumnAfter,
  tableDeleteRow: deleteRow,
  tableDeleteCol: deleteColumn,
  tableDeleteTable: deleteTable,
};

export function tableCommand(view, name) {
  const command = tableCommands[name];
  if (!command || !isInTable(view.state)) return false;
  return run(view, command);
}

// Tab in a table's last cell adds a row, as "add row after" does, and puts
// the caret in its first cell (elsewhere in a table Tab goes to the next cell).
export function tabInLastCell(view, event) {
  if (event.key !== 'Tab' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return false;
  if (!view.editable || !isInTable(view.state) || !(view.state.selection instanceof TextSelection)) return false;
  const rect = selectedRect(view.state);
  if (rect.bottom !== rect.map.height || rect.right !== rect.map.width) return false;
  tableCommand(view, 'tableAddRowAfter');
  const { map, tableStart } = selectedRect(view.state);
  const firstCell = tableStart + map.map[rect.map.height * map.width];
  view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(firstCell + 1))).scrollIntoView());
  return true;
}

// Sets the alignment of every cell in the column(s) of the selection.
export function tableSetAlign(view, alignment) {
  if (!isInTable(view.state) || !['left', 'center', 'right'].includes(alignment)) return false;
  const rect = selectedRect(view.state);
  const tr = view.state.tr;
  for (let row = 0; row < rect.map.height; row++) {
    for (let col = rect.left; col < rect.right; col++) {
      const cellPos = rect.tableStart + rect.map.map[row * rect.map.width + col];
      const cell = tr.doc.nodeAt(cellPos);
      if (cell && cell.attrs.alignment !== alignment) tr.setNodeMarkup(cellPos, undefined, { ...cell.attrs, alignment });
    }
  }
  view.dispatch(tr);
  return true;
}

// The alignment of the table column holding `pos`, or null outside tables.
export function columnAlignmentAt(state, pos) {
  const $pos = state.doc.resolve(pos);
  const cell = findAncestor($pos, (n) => n.type.spec.tableRole === 'cell' || n.type.spec.tableRole === 'header_cell');
  if (!cell) return null;
  return cell.node.attrs.alignment || 'left';
}
