// A link's ends are not inclusive (see the link mark): text typed beside a
// link is plain. Text put in place of a selection that lay within one link is
// the link's new text, though, even where the selection reached the link's
// end; and what is typed straight after it, with the caret not moved in
// between, goes on into the link, so retyping a link's text keeps the link.
import { Plugin } from '@milkdown/kit/prose/state';
import { ReplaceStep } from '@milkdown/kit/prose/transform';
import { $prose } from '@milkdown/kit/utils';

// The one link mark on all of the inline content from `from` to `to`, if any.
function linkAcross(doc, from, to, type) {
  if (!doc.resolve(from).sameParent(doc.resolve(to))) return null;
  let link;
  let whole = true;
  doc.nodesBetween(from, to, (node) => {
    if (!node.isInline) return true;
    const mark = type.isInSet(node.marks);
    if (!mark || (link && !mark.eq(link))) whole = false;
    link ??= mark;
    return false;
  });
  return whole ? link : null;
}

// The ranges of the final document where inline content replaced content of
// one link, each with that link.
function replacedWithinLinks(transactions, type) {
  const ranges = [];
  for (const tr of transactions) {
    for (const range of ranges) {
      range.from = tr.mapping.map(range.from, 1);
      range.to = tr.mapping.map(range.to, -1);
    }
    tr.steps.forEach((step, i) => {
      if (!(step instanceof ReplaceStep) || step.from === step.to || !step.slice.size) return;
      const link = linkAcross(tr.docs[i], step.from, step.to, type);
      if (!link) return;
      const rest = tr.mapping.slice(i + 1);
      ranges.push({ from: rest.map(step.from, 1), to: rest.map(step.from + step.slice.size, -1), link });
    });
  }
  return ranges;
}

// A caret at the start of a block that starts with a link would type with
// the marks of the link's first text (its emphasis, say): text typed there
// is before the link, and as plain as text typed before it anywhere else.
function plainBeforeLink(transactions, state) {
  const { selection, storedMarks } = state;
  if (!selection.empty || storedMarks || transactions.some((tr) => tr.storedMarksSet)) return null;
  const $caret = selection.$head;
  if ($caret.parentOffset !== 0 || !$caret.parent.inlineContent) return null;
  const first = $caret.nodeAfter;
  if (!first?.marks.length || !state.schema.marks.link.isInSet(first.marks)) return null;
  return state.tr.setStoredMarks([]);
}

// Puts `link` on the inline content from `from` to `to` but its hard line
// breaks: the editor takes every mark off those (a hard break is no text of
// a span), which is itself content put in within the link, so marking them
// again went on without end.
function markRetyped(tr, doc, from, to, link) {
  doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isInline) return true;
    if (node.type.name !== 'hardbreak' || node.attrs.isInline) tr.addMark(Math.max(from, pos), Math.min(to, pos + node.nodeSize), link);
    return false;
  });
}

export const linkRetypingPlugin = $prose(() => new Plugin({
  appendTransaction(transactions, oldState, state) {
    if (!transactions.some((tr) => tr.docChanged)) return plainBeforeLink(transactions, state);
    const type = state.schema.marks.link;
    const { doc, selection } = state;
    let tr = null;
    let caretAtRetyped = false;
    for (const { from, to, link } of replacedWithinLinks(transactions, type)) {
      // Only text within one block, and not text that brought a link of its own.
      if (from >= to || !doc.resolve(from).sameParent(doc.resolve(to)) || doc.rangeHasMark(from, to, type)) continue;
      tr ??= state.tr;
      markRetyped(tr, doc, from, to, link);
      caretAtRetyped ||= selection.empty && selection.head === to;
    }
    // Marks do not move positions: the caret and the text before it are where they were.
    const before = selection.empty ? (tr?.doc ?? doc).resolve(selection.head).nodeBefore : null;
    const link = before && type.isInSet(before.marks);
    const typedOn = link && oldState.storedMarks && link.isInSet(oldState.storedMarks);
    if (link && (caretAtRetyped || typedOn)) {
      tr ??= state.tr;
      tr.setStoredMarks(before.marks);
    }
    return tr ?? plainBeforeLink(transactions, state);
  },
}));
