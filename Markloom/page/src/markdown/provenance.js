// Which loaded block each block on screen comes from, followed through the
// editor's own steps rather than guessed at save time.
//
// A top-level block read from the file is a record (see block-sources.js).
// Every block on screen has pieces: the stretches of it that are an untouched
// copy of a stretch of a loaded block, each { record, from, to, at, copy,
// marked }: the block's positions [at, at + to - from) hold what the record's
// node held at [from, to) (positions count from before a block's opening
// token). A loaded block is one piece of itself. Each transaction maps the
// pieces of the blocks it changes through its steps: a split leaves a piece
// in each part, a join puts both in one block, a deletion leaves none, and
// attributes changed on a stretch cut it out. Marks put on or taken off a
// stretch leave its pieces `marked`: they hold the record's text with other
// marks, which tells where the text comes from, not how it is spelled now
// (Ctrl+A then Bold leaves every block the loaded one it was). Content put
// back exactly as a step took it away (Undo, Redo) gets its pieces back, and
// content pasted exactly as it was copied, or blocks put back that are the
// very nodes taken away, get the pieces of what was copied, as copies: those
// tell how to spell it, not where the block stood in the file.
//
// Only the blocks a transaction changes are looked at, each once, and a
// block's pieces are kept with the block's node (nodes never change), so the
// cost follows the size of the change, not of the document.
import { ReplaceStep, ReplaceAroundStep, AddMarkStep, RemoveMarkStep, AddNodeMarkStep, RemoveNodeMarkStep, AttrStep, DocAttrStep } from '@milkdown/kit/prose/transform';
import { isHistoryTransaction } from '@milkdown/kit/prose/history';
import { StepChanges } from './step-changes.js';

// Stretches taken away or copied that are remembered for being put back.
const KEPT_SLICES = 100;

const NONE = Object.freeze([]);

const isMarkStep = (step) => step instanceof AddMarkStep || step instanceof RemoveMarkStep;

// The range a step changed without moving anything (marks, attributes) in
// the document after it; null for none, undefined for a step not known here.
function changedInPlace(step) {
  if (isMarkStep(step)) return [step.from, step.to];
  if (step instanceof AttrStep || step instanceof AddNodeMarkStep || step instanceof RemoveNodeMarkStep) return [step.pos, step.pos + 1];
  if (step instanceof DocAttrStep) return null;
  return undefined;
}

// The index of the first of `pieces` (in order, each starting at
// `start(piece)`) that ends after `pos`. (Found by halving: a block made of
// thousands of others has thousands of pieces.)
export function firstEndingAfter(pieces, pos, start) {
  let lo = 0;
  let hi = pieces.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (start(pieces[mid]) + pieces[mid].to - pieces[mid].from <= pos) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Pieces of `pieces` (relative to `base`, in order) within [from, to), with
// absolute positions.
function clip(pieces, base, from, to, into) {
  for (let k = firstEndingAfter(pieces, from - base, (piece) => piece.at); k < pieces.length && base + pieces[k].at < to; k++) {
    const piece = pieces[k];
    const start = Math.max(base + piece.at, from);
    const end = Math.min(base + piece.at + piece.to - piece.from, to);
    if (start >= end) continue;
    const skip = start - base - piece.at;
    into.push({ record: piece.record, from: piece.from + skip, to: piece.from + skip + end - start, pos: start, copy: piece.copy, marked: piece.marked });
  }
  return into;
}

// Absolute pieces made relative to `base`, in order, neighbours joined.
function relative(pieces, base) {
  const sorted = pieces.map((p) => ({ record: p.record, from: p.from, to: p.to, at: p.pos - base, copy: p.copy, marked: p.marked })).sort((a, b) => a.at - b.at);
  const out = [];
  for (const piece of sorted) {
    const last = out[out.length - 1];
    if (last && last.record === piece.record && last.copy === piece.copy && last.marked === piece.marked && last.to === piece.from && last.at + last.to - last.from === piece.at) last.to = piece.to;
    else out.push(piece);
  }
  return out.length ? out : NONE;
}

// The pieces of a remembered slice (`pieces`, in order) within [from, to) of
// its content, moved so that `from` stands at document position `at`. Put
// back by Undo or Redo, a stretch is where it was; pasted, a copy.
function placed(pieces, from, to, at, history) {
  const out = [];
  for (let k = firstEndingAfter(pieces, from, (piece) => piece.pos); k < pieces.length && pieces[k].pos < to; k++) {
    const piece = pieces[k];
    const start = Math.max(piece.pos, from);
    const end = Math.min(piece.pos + piece.to - piece.from, to);
    if (start >= end) continue;
    const skip = start - piece.pos;
    out.push({ record: piece.record, from: piece.from + skip, to: piece.from + skip + end - start, pos: at + start - from, copy: history ? piece.copy : true, marked: piece.marked });
  }
  return out;
}

// The top-level child of `doc` holding `lo - 1`, as { index, offset },
// found from `hi` (where the selection usually is, which the document has
// found for the editor already) back to it.
function startOf(doc, lo, hi) {
  const $hi = doc.resolve(Math.min(hi, doc.content.size));
  let index = Math.min($hi.index(0), doc.childCount - 1);
  if (index < 0) return { index: 0, offset: 0 };
  let offset = $hi.depth > 0 ? $hi.before(1) : $hi.pos;
  if ($hi.depth === 0 && index === doc.childCount - 1 && $hi.index(0) > index) offset -= doc.child(index).nodeSize;
  while (index > 0 && offset > lo - 1) offset -= doc.child(--index).nodeSize;
  return { index, offset };
}

// The top-level child of `doc` holding `pos` (the last one for the end), as
// { index, offset }, walked to from `near` (a child found before) when given.
function childAround(doc, pos, near) {
  let { index, offset } = near ?? doc.content.findIndex(Math.min(pos, doc.content.size));
  while (index > 0 && offset > pos) offset -= doc.child(--index).nodeSize;
  while (index < doc.childCount - 1 && offset + doc.child(index).nodeSize <= pos) offset += doc.child(index++).nodeSize;
  return { index, offset };
}

// Whether `fragment` holds text or a leaf node, not only nodes around nothing.
function holdsContent(fragment) {
  let found = false;
  fragment.descendants((node) => {
    found ||= node.isText || node.isLeaf;
    return !found;
  });
  return found;
}

export class Provenance {
  // `records` are those of the document as loaded, each with its node as shown.
  constructor(records = []) {
    this.loaded = new Map();
    this.derived = new WeakMap();
    this.slices = [];
    // The blocks of the remembered slices, each with its slice and place in it.
    this.places = new WeakMap();
    this.add(records);
  }

  // Records of blocks appended as a long document is read in pieces.
  add(records) {
    for (const record of records) this.loaded.set(record.node, record);
  }

  // The pieces of a top-level block (see above), [] for new content.
  piecesOf(node) {
    const record = this.loaded.get(node);
    if (record) return [{ record, from: 0, to: node.nodeSize, at: 0, copy: false, marked: false }];
    return this.derived.get(node) ?? NONE;
  }

  known(node) {
    return this.loaded.has(node) || this.derived.has(node);
  }

  // The pieces of doc's range [from, to), with absolute positions. `at`, when
  // given, is a child of doc at or before `from` ({ index, offset }), moved on
  // to the last child looked at (for ranges asked for in order).
  piecesIn(doc, from, to, into = [], at = doc.content.findIndex(from)) {
    if (from >= to) return into;
    let { index, offset } = at;
    while (index < doc.childCount && offset + doc.child(index).nodeSize <= from) offset += doc.child(index++).nodeSize;
    at.index = index;
    at.offset = offset;
    for (; index < doc.childCount && offset < to; index++) {
      const child = doc.child(index);
      clip(this.piecesOf(child), offset, from, to, into);
      offset += child.nodeSize;
    }
    return into;
  }

  // Remembers what a copy to the clipboard took: doc's [from, to) as `slice`.
  // A node the slice leaves open whose content the copy starts (or ends)
  // with holds all of the node copied: its opening (closing) token is part
  // of the copy too, so a paste that closes it puts back the whole block
  // (a table copied from its first cell's text, pasted on an empty line).
  copied(doc, from, to, slice) {
    const $from = doc.resolve(from);
    const $to = doc.resolve(to);
    let start = from;
    for (let d = $from.depth; d > $from.depth - slice.openStart && $from.start(d) === start; d--) start = $from.before(d);
    let end = to;
    for (let d = $to.depth; d > $to.depth - slice.openEnd && $to.end(d) === end; d--) end = $to.after(d);
    this.remember(slice, this.piecesIn(doc, start, end), from - slice.openStart);
  }

  remember(slice, pieces, start) {
    if (!pieces.length) return;
    const kept = { slice, pieces: pieces.map((p) => ({ ...p, pos: p.pos - start })), gone: false, indexed: false };
    this.slices.push(kept);
    if (this.slices.length > KEPT_SLICES) this.slices.shift().gone = true;
  }

  // Puts the blocks of the remembered slices not yet in `places` there (when
  // first asked for: a deletion of a whole long note remembers every block).
  indexSlices() {
    for (const kept of this.slices) {
      if (kept.indexed) continue;
      kept.indexed = true;
      kept.slice.content.descendants((node, pos) => {
        this.places.set(node, { kept, pos });
        return !node.isTextblock;
      });
    }
  }

  // The pieces of a slice a step put in (absolute positions in the document
  // after the step). When the slice holds the content of one remembered,
  // they are placed by that content, whose positions both share (a paste
  // fitted to where it goes can close nodes the copy left open: a quote cut
  // from inside its text and pasted on an empty line comes whole). Else each
  // block of a remembered slice that the step put back, the very node (a
  // drop fitted into a list item's text puts the blocks dropped into an item
  // of their own), gets that block's pieces where it went.
  putBack(step, history) {
    const { slice } = step;
    const start = step.from - slice.openStart;
    // (A step that wraps a gap of the document puts the gap at `insert` of its slice.)
    const around = step instanceof ReplaceAroundStep;
    const gapAt = around ? slice.openStart + step.insert : Infinity;
    const gap = around ? step.gapTo - step.gapFrom : 0;
    for (let k = this.slices.length - 1; k >= 0; k--) {
      const kept = this.slices[k];
      if (kept.slice.content.size !== slice.content.size || kept.slice.content.childCount !== slice.content.childCount || !kept.slice.content.eq(slice.content)) continue;
      const end = slice.openStart + slice.size;
      if (!around) return placed(kept.pieces, slice.openStart, end, step.from, history);
      return [...placed(kept.pieces, slice.openStart, gapAt, step.from, history), ...placed(kept.pieces, gapAt, end, step.from + gapAt - slice.openStart + gap, history)];
    }
    const pieces = [];
    this.indexSlices();
    slice.content.descendants((node, pos) => {
      const place = this.places.get(node);
      const end = pos + node.nodeSize;
      if (!place || place.kept.gone || (pos < gapAt && end > gapAt)) return !node.isTextblock;
      for (const piece of placed(place.kept.pieces, place.pos, place.pos + node.nodeSize, start + pos + (pos >= gapAt ? gap : 0), history)) pieces.push(piece);
      return false;
    });
    return pieces;
  }

  // Follows one applied transaction.
  follow(tr) {
    if (!tr.docChanged || tr.getMeta('markloom.loading')) return;
    const history = isHistoryTransaction(tr);
    const changes = new StepChanges(tr.before.content.size);
    // Where in tr.before the last stretch taken away was: the next is looked for from there.
    let near = null;
    // And the last stretch whose marks changed.
    const marking = { index: 0, offset: 0 };
    for (let i = 0; i < tr.steps.length; i++) {
      const step = tr.steps[i];
      const map = tr.mapping.maps[i];
      if (!map.ranges.length) {
        const range = changedInPlace(step);
        // (A step of a kind not known here: the whole change is taken as one.)
        if (range === undefined) return this.followAsOne(tr);
        if (range) changes.replace(range[0], range[1], range[1] - range[0], isMarkStep(step) ? this.marked(tr.before, changes, range[0], range[1], marking) : NONE);
        continue;
      }
      if (step instanceof ReplaceStep && step.from < step.to && !changes.overlaps(step.from, step.to)) {
        const start = changes.back(step.from);
        const slice = tr.docs[i].slice(step.from, step.to);
        near = childAround(tr.before, start, near);
        this.remember(slice, this.piecesIn(tr.before, start, start + step.to - step.from, [], { ...near }), start - slice.openStart);
      } else if (step instanceof ReplaceAroundStep && (step.from < step.gapFrom || step.gapTo < step.to) && !changes.overlaps(step.from, step.to)) {
        // What a step that keeps a gap takes away is the stretches around the
        // gap, given back by one that puts them around it again (Undo of a
        // deletion that ends in a table's cell). Only content is told apart
        // so: what only wraps the gap (a list's item lifted out of it) is
        // like what wraps any other.
        const slice = tr.docs[i].slice(step.from, step.to).removeBetween(step.gapFrom - step.from, step.gapTo - step.from);
        if (holdsContent(slice.content)) {
          const start = changes.back(step.from);
          const gap = step.gapTo - step.gapFrom;
          near = childAround(tr.before, start, near);
          const pieces = this.piecesIn(tr.before, start, start + step.gapFrom - step.from, [], { ...near });
          for (const piece of this.piecesIn(tr.before, start + step.gapTo - step.from, start + step.to - step.from, [], { ...near })) pieces.push({ ...piece, pos: piece.pos - gap });
          this.remember(slice, pieces, start - slice.openStart);
        }
      }
      const grafts = (step instanceof ReplaceStep || step instanceof ReplaceAroundStep) && step.slice.size ? this.putBack(step, history) : NONE;
      // (The ranges of a step's map, the last first: each leaves the positions before it as they were.
      // Each takes the grafts that lie in what it put in.)
      const ranges = [];
      map.forEach((oldStart, oldEnd, newStart, newEnd) => ranges.push([oldStart, oldEnd, newStart, newEnd]));
      for (let k = ranges.length - 1; k >= 0; k--) {
        const [oldStart, oldEnd, newStart, newEnd] = ranges[k];
        const own = grafts.length ? grafts.filter((graft) => graft.pos >= newStart && graft.pos < newEnd) : NONE;
        changes.replace(oldStart, oldEnd, newEnd - newStart, own);
      }
    }
    const { ranges, grafts } = changes.finish();
    this.assign(tr, ranges, grafts, (pos) => changes.back(pos));
  }

  // The pieces of [from, to) of the document a transaction's steps have made
  // so far (`changes`), marked (absolute positions). `at` is a child of
  // `before` looked at last (see piecesIn).
  marked(before, changes, from, to, at) {
    const out = [];
    for (const stretch of changes.stretches(from, to)) {
      if (stretch.grafts) clip(stretch.grafts.map((graft) => ({ ...graft, at: graft.pos })), 0, stretch.from, stretch.to, out);
      else this.stretch(before, stretch.from, stretch.to, () => stretch.old, out, at);
    }
    return out.map((piece) => ({ ...piece, marked: true }));
  }

  // Follows a transaction as one change from its first difference to its last.
  followAsOne(tr) {
    const start = tr.before.content.findDiffStart(tr.doc.content);
    if (start === null) return;
    const { a: endA, b: endB } = tr.before.content.findDiffEnd(tr.doc.content);
    const end = Math.max(start, endB);
    this.assign(tr, [[start, end]], [], (pos) => (pos <= start ? pos : pos - endB + Math.max(start, endA)));
  }

  // Gives each new block of tr.doc that lies across a changed range its pieces:
  // those of what its unchanged stretches were in tr.before, and the grafts in it.
  assign(tr, ranges, grafts, back) {
    if (!ranges.length && !grafts.length) return;
    let lo = Infinity;
    let hi = -Infinity;
    for (const [from, to] of ranges) {
      lo = Math.min(lo, from);
      hi = Math.max(hi, to);
    }
    for (const graft of grafts) {
      lo = Math.min(lo, graft.pos);
      hi = Math.max(hi, graft.pos + graft.to - graft.from);
    }
    const { doc } = tr;
    let { index, offset } = startOf(doc, lo, hi);
    // Before `lo` the two documents are the same: tr.before is read on from here too.
    const before = { index, offset };
    const children = doc.content.content;
    const inOrder = grafts.slice().sort((a, b) => a.pos - b.pos);
    let r = 0;
    let g = 0;
    for (; index < children.length && offset <= hi; index++) {
      const node = children[index];
      const start = offset;
      const end = offset + node.nodeSize;
      offset = end;
      if (end < lo || this.known(node)) continue;
      while (r < ranges.length && ranges[r][1] < start) r++;
      const pieces = [];
      let at = start;
      for (let k = r; k < ranges.length && ranges[k][0] < end && at < end; k++) {
        const [from, to] = ranges[k];
        if (from > at) this.stretch(tr.before, at, Math.min(from, end), back, pieces, before);
        at = Math.max(at, to);
      }
      if (at < end) this.stretch(tr.before, at, end, back, pieces, before);
      while (g < inOrder.length && inOrder[g].pos + inOrder[g].to - inOrder[g].from <= start) g++;
      for (let k = g; k < inOrder.length && inOrder[k].pos < end; k++) clip([{ ...inOrder[k], at: inOrder[k].pos }], 0, start, end, pieces);
      this.derived.set(node, relative(pieces, start));
    }
  }

  // The pieces of tr.doc's unchanged stretch [from, to), found in `before`.
  stretch(before, from, to, back, into, at) {
    const start = back(from);
    const found = this.piecesIn(before, start, start + to - from, [], at.offset <= start ? at : undefined);
    for (const piece of found) into.push({ ...piece, pos: piece.pos - start + from });
  }
}
