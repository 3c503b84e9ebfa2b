// "Insert wiki link" types "[[]]" with the caret between the brackets, for a
// name typed there or chosen from the completion. Typed by hand, the closing
// "]]" makes the link; here they are there from the start, so the name typed
// between them becomes a link once the caret leaves the brackets (a note
// that does not exist yet included), as "[[name]]" typed by hand does.
//
// Until then the brackets and the name carry the mark "wiki_typing", which
// writes them as the wiki link they are becoming: a note saved at any moment
// (an automatic save, Quit) holds "[[name]]", and reads back as a link. The
// mark lives only on brackets being typed: wherever else it turns up (Undo
// bringing back brackets the caret has left), it goes.
import { Plugin, PluginKey, TextSelection } from '@milkdown/kit/prose/state';
import { Mark } from '@milkdown/kit/prose/model';
import { AddMarkStep } from '@milkdown/kit/prose/transform';
import { $mark, $prose } from '@milkdown/kit/utils';
import { changedStretch } from '../changed-stretch.js';

// The brackets the command made, as { from, to } around "[[" … "]]", while
// they are text, and whether they carry the mark (they do not in code).
const madeKey = new PluginKey('markloom-wiki-command');

const NAMED = /^\[\[([^[\]|\r\n\ufffc]+)(?:\|([^[\]\r\n\ufffc]+))?\]\]$/;
const BRACKETED = /^\[\[[^\r\n]*\]\]$/;
const TYPING = 'wiki_typing';

export const wikiTypingMark = $mark(TYPING, () => ({
  // Text typed right after the closing brackets is not in them.
  inclusive: false,
  // Written inside every other mark of the text.
  priority: 100,
  parseDOM: [],
  toDOM: () => ['span', { class: 'wiki-link wiki-link-typing' }, 0],
  parseMarkdown: { match: () => false, runner: () => {} },
  toMarkdown: {
    match: (mark) => mark.type.name === TYPING,
    // Brackets holding a name are written as the wiki link; others (no name
    // yet, or a name in pieces of different marks) as the text they are.
    runner: (state, _mark, node) => {
      const named = node.isText ? NAMED.exec(node.text) : null;
      if (!named) return false;
      state.addNode('wikiLink', undefined, named[1], { data: { alias: named[2] ?? null } });
      return true;
    },
  },
}));

// A node as it is written: text of brackets still being typed is the wiki
// link it writes once it holds a name, else its text (see the mark above).
export function writtenTyping(node) {
  if (!node.isText || !node.marks.some((mark) => mark.type.name === TYPING)) return node;
  const marks = node.marks.filter((mark) => mark.type.name !== TYPING);
  const named = NAMED.exec(node.text);
  const link = named && node.type.schema.nodes.wiki_link;
  return link ? link.create({ target: named[1], alias: named[2] ?? '' }, null, marks) : node.mark(marks);
}

const inCode = ($pos) => $pos.parent.type.spec.code || $pos.marks().some((m) => m.type.spec.code);

export function insertWikiLink(view) {
  const { from } = view.state.selection;
  const tr = view.state.tr.insertText('[[]]');
  const type = tr.doc.type.schema.marks[TYPING];
  const $from = tr.doc.resolve(from);
  const marked = Boolean(type) && !inCode($from) && $from.parent.type.allowsMarkType(type);
  if (marked) tr.addMark(from, from + 4, type.create());
  tr.setSelection(TextSelection.create(tr.doc, from + 2));
  tr.setMeta(madeKey, { from, to: from + 4, marked });
  view.dispatch(tr);
  return true;
}

function mapped(tr, made) {
  const from = tr.mapping.mapResult(made.from, 1);
  const to = tr.mapping.mapResult(made.to, -1);
  return from.deleted || to.deleted || to.pos - from.pos < 4 ? null : { ...made, from: from.pos, to: to.pos };
}

// The text of the brackets when they still stand in one block, else null.
function bracketed(doc, { from, to }) {
  const $from = doc.resolve(from);
  if (!$from.parent.isTextblock || !$from.sameParent(doc.resolve(to))) return null;
  const text = doc.textBetween(from, to, undefined, '\ufffc');
  return BRACKETED.test(text) ? text : null;
}

const caretWithin = (selection, { from, to }) => selection.from >= from + 2 && selection.to <= to - 2;

// Whether every inline node from `from` to `to` has the marks `marks`.
function markedAlike(doc, from, to, marks) {
  let alike = true;
  doc.nodesBetween(from, to, (node) => {
    if (node.isInline && !Mark.sameSet(node.marks, marks)) alike = false;
    return alike;
  });
  return alike;
}

// Brackets still being typed: all of them have the marks of the opening
// brackets, the mark among them (text pasted between them comes with marks
// of its own; a link's name has none).
function keepMarked(state, made, type) {
  if (!made.marked) return null;
  const marks = type.create().addToSet(state.doc.nodeAt(made.from)?.marks ?? []);
  if (markedAlike(state.doc, made.from, made.to, marks)) return null;
  const tr = state.tr.removeMark(made.from, made.to);
  for (const mark of marks) tr.addMark(made.from, made.to, mark);
  return tr;
}

// The caret has left the brackets: a name there becomes a wiki link node,
// and the mark goes.
function settle(state, made, type) {
  const tr = state.tr.setMeta(madeKey, null);
  const text = bracketed(state.doc, made);
  if (type) tr.removeMark(made.from, made.to, type);
  const named = text && NAMED.exec(text);
  const $from = state.doc.resolve(made.from);
  if (!named || inCode($from)) return tr;
  const marks = $from.marks().filter((m) => m.type !== type);
  const link = state.schema.nodes.wiki_link.create({ target: named[1], alias: named[2] ?? '' }, null, marks);
  return tr.replaceWith(made.from, made.to, link);
}

// Where the transactions put text or the mark into the final document, as
// ranges of it. Text from the file (a note read in parts, a change from
// outside) never holds the mark.
function changedRanges(transactions, type) {
  const ranges = [];
  for (const tr of transactions) {
    for (const range of ranges) {
      range.from = tr.mapping.map(range.from, -1);
      range.to = tr.mapping.map(range.to, 1);
    }
    if (tr.getMeta('markloom.fromHost')) continue;
    const stretch = tr.docChanged ? changedStretch(tr) : null;
    if (stretch) ranges.push({ from: stretch.newFrom, to: stretch.newTo });
    tr.steps.forEach((step, i) => {
      if (!(step instanceof AddMarkStep) || step.mark.type !== type) return;
      const rest = tr.mapping.slice(i + 1);
      ranges.push({ from: rest.map(step.from, -1), to: rest.map(step.to, 1) });
    });
  }
  return ranges;
}

// The mark where no brackets are being typed (brought back by Undo, say):
// brackets with the caret between them are being typed again; elsewhere
// the mark goes.
function strayMarks(transactions, state, type) {
  let tr = null;
  let typing = null;
  let runEnd = -1;
  for (const { from, to } of changedRanges(transactions, type)) {
    // A change within one block (a key) is looked at there, not from the
    // top of a long note.
    const $to = state.doc.resolve(to);
    const scope = $to.parent.inlineContent && from >= $to.start() ? $to.parent : state.doc;
    const start = scope === state.doc ? 0 : $to.start();
    scope.nodesBetween(from - start, to - start, (node, pos) => {
      if (!node.isInline) return true;
      if (pos < runEnd || !type.isInSet(node.marks)) return false;
      const run = markedRun(state.doc, pos, type);
      runEnd = run.to;
      tr ??= state.tr;
      if (!typing && bracketed(state.doc, run) && caretWithin(state.selection, run)) typing = run;
      else tr.removeMark(run.from, run.to, type);
      return false;
    }, start);
  }
  if (typing) tr.setMeta(madeKey, { ...typing, marked: true });
  return tr;
}

// The run of inline nodes around the one at `pos` that carry the mark.
function markedRun(doc, pos, type) {
  const $pos = doc.resolve(pos);
  const parent = $pos.parent;
  let first = $pos.index();
  let last = first;
  while (first > 0 && type.isInSet(parent.child(first - 1).marks)) first--;
  while (last + 1 < parent.childCount && type.isInSet(parent.child(last + 1).marks)) last++;
  let from = $pos.start();
  for (let i = 0; i < first; i++) from += parent.child(i).nodeSize;
  let to = from;
  for (let i = first; i <= last; i++) to += parent.child(i).nodeSize;
  return { from, to };
}

export const wikiCommandPlugin = $prose(() => new Plugin({
  key: madeKey,
  state: {
    init: () => null,
    apply(tr, made) {
      const meta = tr.getMeta(madeKey);
      if (meta !== undefined) return meta;
      return made && tr.docChanged ? mapped(tr, made) : made;
    },
  },
  appendTransaction(transactions, _old, state) {
    const type = state.schema.marks[TYPING];
    const made = madeKey.getState(state);
    if (made) {
      const typing = bracketed(state.doc, made) && caretWithin(state.selection, made);
      return typing ? keepMarked(state, made, type) : settle(state, made, type);
    }
    return type && transactions.some((tr) => tr.docChanged) ? strayMarks(transactions, state, type) : null;
  },
}));

export const wikiCommand = [wikiTypingMark, wikiCommandPlugin];
