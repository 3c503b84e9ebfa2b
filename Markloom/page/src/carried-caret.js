// Where the caret goes when the note's text is replaced by another (the file's text after
// another program changed it, a version restored): it is carried through the change and
// stays in its block. Outside the stretch that changed it keeps its place in its text.
// Inside it, its block is the block of the new text it became: the same text where the
// block is unchanged, else the most alike of the blocks that took the changed ones' place.
// There it keeps its place among the words before it, or among those after it, where
// those are unchanged, else goes to the end of what changed there: at worst to its
// block's end. A block that is gone leaves it at the end of the block before it. So a
// caret is never sent to the note's start, nor into a block it was not in.
import { diffArrays } from 'diff';
import { Selection } from '@milkdown/kit/prose/state';

// Blocks compared one by one for the likeness of their texts, around the caret's.
const CANDIDATES = 1000;
// Changes between the blocks of the stretch that are worth matching block for block;
// beyond it the stretch counts as one change.
const MAX_EDITS = 2000;
const LEAF = '\ufffc';

// The text of a textblock with one character for each inline leaf, so that an index
// into it is an offset from the block's start.
function blockText(node) {
  return node.textBetween(0, node.content.size, undefined, LEAF);
}

// The textblocks that the stretch [from, to] of the document touches, in order, as
// { pos, node, key }.
function textblocksIn(doc, from, to) {
  const blocks = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (!node.isTextblock) return true;
    blocks.push({ pos, node, key: `${node.type.name}\u0000${blockText(node)}` });
    return false;
  });
  return blocks;
}

function commonPrefix(a, b) {
  const n = Math.min(a.length, b.length);
  let i = 0;
  while (i < n && a.charCodeAt(i) === b.charCodeAt(i)) i++;
  return i;
}

function commonSuffix(a, b, limit) {
  let i = 0;
  while (i < limit && a.charCodeAt(a.length - 1 - i) === b.charCodeAt(b.length - 1 - i)) i++;
  return i;
}

// The caret's offset in a block whose text went from `before` to `after`.
export function carriedOffset(before, after, offset) {
  const prefix = commonPrefix(before, after);
  const suffix = commonSuffix(before, after, Math.min(before.length, after.length) - prefix);
  if (offset <= prefix) return offset;
  if (offset >= before.length - suffix) return after.length - (before.length - offset);
  return after.length - suffix;
}

// How much of two texts is the same at their starts and ends, when that is most of the
// shorter one (a few letters in common make no block the other's).
function likeness(a, b) {
  const prefix = commonPrefix(a, b);
  const same = prefix + commonSuffix(a, b, Math.min(a.length, b.length) - prefix);
  return same * 2 > Math.min(a.length, b.length) ? same : 0;
}

// The stretches of the two block lists that stand for each other around the old block
// `index`: the unchanged block itself ({ same }), or the changed blocks of both lists between
// the same unchanged ones ({ oldFrom, newFrom, newTo }).
function correspondence(oldKeys, newKeys, index) {
  const changes = diffArrays(oldKeys, newKeys, { maxEditLength: MAX_EDITS });
  if (!changes) return { oldFrom: 0, newFrom: 0, newTo: newKeys.length };
  let o = 0;
  let n = 0;
  let gap = null;
  for (const change of changes) {
    if (!change.added && !change.removed) {
      if (index >= o && index < o + change.count) return { same: n + index - o };
      if (gap && index < o) return { ...gap, newTo: n };
      gap = null;
      o += change.count;
      n += change.count;
      continue;
    }
    gap ??= { oldFrom: o, newFrom: n };
    if (change.removed) o += change.count;
    else n += change.count;
  }
  return { ...(gap ?? { oldFrom: o, newFrom: n }), newTo: n };
}

// The position in `newDoc` where a caret at `pos` of `oldDoc` goes; none when the caret is
// not in a block of text (a node selected, say), which the editor's own mapping places.
export function carriedPosition(oldDoc, newDoc, pos) {
  const start = oldDoc.content.findDiffStart(newDoc.content);
  if (start === null || pos <= start) return pos;
  let { a: endOld, b: endNew } = oldDoc.content.findDiffEnd(newDoc.content);
  // Where the change repeats text beside it, the two ends can pass the start.
  const overlap = start - Math.min(endOld, endNew);
  if (overlap > 0) {
    endOld += overlap;
    endNew += overlap;
  }
  if (pos > endOld) return pos + endNew - endOld;
  const $pos = oldDoc.resolve(pos);
  if (!$pos.parent.isTextblock) return null;
  const before = textblocksIn(oldDoc, start, endOld);
  const after = textblocksIn(newDoc, start, endNew);
  const index = before.findIndex((block) => block.pos === $pos.before());
  if (index < 0) return null;
  const caret = before[index];
  const where = correspondence(before.map((b) => b.key), after.map((b) => b.key), index);
  if (where.same !== undefined) return after[where.same].pos + 1 + $pos.parentOffset;
  const { oldFrom, newFrom, newTo } = where;
  if (newFrom === newTo) {
    // The block is gone: the end of the block before it (unchanged, in the stretch or before
    // it, where both texts are the same), else the start of the one after it.
    if (newFrom > 0) return after[newFrom - 1].pos + after[newFrom - 1].node.nodeSize - 1;
    const back = Selection.findFrom(oldDoc.resolve($pos.before()), -1, true);
    if (back && back.head <= start) return back.head;
    return after[newTo] ? after[newTo].pos + 1 : null;
  }
  const text = blockText(caret.node);
  // Of the blocks that took the changed ones' place, the one most alike in its words, then
  // in its kind, then the one standing where the caret's block stood.
  const across = newFrom + Math.min(index - oldFrom, newTo - newFrom - 1);
  const low = Math.max(newFrom, across - CANDIDATES / 2);
  const high = Math.min(newTo, low + CANDIDATES);
  const score = (j) => [likeness(text, blockText(after[j].node)), after[j].node.type === caret.node.type ? 1 : 0, -Math.abs(j - across)];
  let best = across;
  let bestScore = score(across);
  for (let j = low; j < high; j++) {
    const s = score(j);
    const i = s.findIndex((value, k) => value !== bestScore[k]);
    if (i >= 0 && s[i] > bestScore[i]) {
      best = j;
      bestScore = s;
    }
  }
  const block = after[best];
  return block.pos + 1 + carriedOffset(text, blockText(block.node), $pos.parentOffset);
}

// The anchor and head of the selection carried into `newDoc`; none when the editor's own
// mapping is to place it.
export function carriedSelection(oldDoc, newDoc, selection) {
  const anchor = carriedPosition(oldDoc, newDoc, selection.anchor);
  const head = selection.anchor === selection.head ? anchor : carriedPosition(oldDoc, newDoc, selection.head);
  return anchor === null || head === null ? null : { anchor, head };
}
