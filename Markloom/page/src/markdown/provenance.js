// Which loaded block each block on screen comes from, followed through the
// editor's own steps rather than guessed at save time.
//
// A top-level block read from the file is a record (see block-sources.js).
// Every block on screen has pieces: the stretches of it that are an untouched
// copy of a stretch of a loaded block, each { record, from, to, at, copy }:
// the block's positions [at, at + to - from) hold what the record's node held
// at [from, to) (positions count from before a block's opening token). A
// loaded block is one piece of itself. Each transaction maps the pieces of
// the blocks it changes through its steps: a split leaves a piece in each
// part, a join puts both in one block, a deletion leaves none, and marks or
// attributes changed on a stretch cut it out. Content put back exactly as a
// step took it away (Undo, Redo) gets its pieces back, and content pasted
// exactly as it was copied gets the pieces of what was copied, as copies:
// those tell how to spell it, not where the block stood in the file.
//
// Only the blocks a transaction changes are looked at, each once, and a
// block's pieces are kept with the block's node (nodes never change), so the
// cost follows the size of the change, not of the document.
import { ReplaceStep, AddMarkStep, RemoveMarkStep, AddNodeMarkStep, RemoveNodeMarkStep, AttrStep, DocAttrStep, Mapping } from '@milkdown/kit/prose/transform';
import { isHistoryTransaction } from '@milkdown/kit/prose/history';

// A transaction of more steps that move content than this is followed as one
// change from its first difference to its last (a table's cells realigned one
// by one, say): each step would map all the stretches before it.
const MANY_STEPS = 256;
// Stretches taken away or copied that are remembered for being put back.
const KEPT_SLICES = 100;

const NONE = Object.freeze([]);

// The range a step changed without moving anything (marks, attributes) in
// the document after it; null for none, undefined for a step not known here.
function changedInPlace(step) {
  if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return [step.from, step.to];
  if (step instanceof AttrStep || step instanceof AddNodeMarkStep || step instanceof RemoveNodeMarkStep) return [step.pos, step.pos + 1];
  if (step instanceof DocAttrStep) return null;
  return undefined;
}

// Ranges of a document that steps changed, kept sorted and merged on demand.
class ChangedRanges {
  constructor() {
    this.ranges = [];
    this.sorted = true;
  }

  add(from, to) {
    this.ranges.push([from, to]);
    this.sorted = false;
  }

  normalize() {
    if (this.sorted) return this.ranges;
    this.ranges.sort((a, b) => a[0] - b[0]);
    const merged = [];
    for (const range of this.ranges) {
      const last = merged[merged.length - 1];
      if (last && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
      else merged.push([range[0], range[1]]);
    }
    this.ranges = merged;
    this.sorted = true;
    return merged;
  }

  map(stepMap) {
    this.ranges = this.normalize().map(([from, to]) => [stepMap.map(from, -1), stepMap.map(to, 1)]);
    this.sorted = false;
  }

  // Whether a range overlaps the inside of (from, to).
  overlaps(from, to) {
    return this.normalize().some(([a, b]) => a < to && b > from);
  }
}

// Pieces with absolute positions (`pos`) less the range [from, to); with
// from === to, pieces across that point are cut in two there.
function cutOut(pieces, from, to) {
  const out = [];
  for (const piece of pieces) {
    const end = piece.pos + piece.to - piece.from;
    if (end <= from || piece.pos >= to || (from === to && (from <= piece.pos || from >= end))) {
      out.push(piece);
      continue;
    }
    if (piece.pos < from) out.push({ ...piece, to: piece.from + from - piece.pos });
    if (end > to) out.push({ ...piece, from: piece.from + Math.max(to, piece.pos) - piece.pos, pos: Math.max(to, piece.pos) });
  }
  return out;
}

// Pieces with absolute positions carried through a step's map.
function mapPieces(pieces, stepMap) {
  let out = pieces;
  stepMap.forEach((oldStart, oldEnd) => {
    out = cutOut(out, oldStart, oldEnd);
  });
  return out.map((piece) => ({ ...piece, pos: stepMap.map(piece.pos, 1) }));
}

// Pieces of `pieces` (relative to `base`) within [from, to), with absolute positions.
function clip(pieces, base, from, to, into) {
  for (const piece of pieces) {
    const start = Math.max(base + piece.at, from);
    const end = Math.min(base + piece.at + piece.to - piece.from, to);
    if (start >= end) continue;
    const skip = start - base - piece.at;
    into.push({ record: piece.record, from: piece.from + skip, to: piece.from + skip + end - start, pos: start, copy: piece.copy });
  }
  return into;
}

// Absolute pieces made relative to `base`, in order, neighbours joined.
function relative(pieces, base) {
  const sorted = pieces.map((p) => ({ record: p.record, from: p.from, to: p.to, at: p.pos - base, copy: p.copy })).sort((a, b) => a.at - b.at);
  const out = [];
  for (const piece of sorted) {
    const last = out[out.length - 1];
    if (last && last.record === piece.record && last.copy === piece.copy && last.to === piece.from && last.at + last.to - last.from === piece.at) last.to = piece.to;
    else out.push(piece);
  }
  return out.length ? out : NONE;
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

export class Provenance {
  // `records` are those of the document as loaded, each with its node as shown.
  constructor(records = []) {
    this.loaded = new Map();
    this.derived = new WeakMap();
    this.slices = [];
    this.add(records);
  }

  // Records of blocks appended as a long document is read in pieces.
  add(records) {
    for (const record of records) this.loaded.set(record.node, record);
  }

  // The pieces of a top-level block (see above), [] for new content.
  piecesOf(node) {
    const record = this.loaded.get(node);
    if (record) return [{ record, from: 0, to: node.nodeSize, at: 0, copy: false }];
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
  copied(doc, from, to, slice) {
    this.remember(slice, this.piecesIn(doc, from, to), from - slice.openStart);
  }

  remember(slice, pieces, start) {
    if (!pieces.length) return;
    this.slices.push({ slice, pieces: pieces.map((p) => ({ ...p, pos: p.pos - start })) });
    if (this.slices.length > KEPT_SLICES) this.slices.shift();
  }

  // The pieces of a slice a step put in at `from` when it is one remembered
  // (absolute positions in the document after the step).
  putBack(step, history) {
    const { slice } = step;
    for (let k = this.slices.length - 1; k >= 0; k--) {
      const kept = this.slices[k];
      if (kept.slice.size !== slice.size || kept.slice.content.childCount !== slice.content.childCount || !kept.slice.content.eq(slice.content)) continue;
      const start = step.from - slice.openStart;
      const end = step.from + slice.size;
      const pieces = [];
      for (const piece of kept.pieces) {
        const from = Math.max(start + piece.pos, step.from);
        const to = Math.min(start + piece.pos + piece.to - piece.from, end);
        if (from >= to) continue;
        const skip = from - start - piece.pos;
        // Put back by Undo or Redo, a stretch is where it was; pasted, a copy.
        pieces.push({ record: piece.record, from: piece.from + skip, to: piece.from + skip + to - from, pos: from, copy: history ? piece.copy : true });
      }
      return pieces;
    }
    return [];
  }

  // Follows one applied transaction.
  follow(tr) {
    if (!tr.docChanged || tr.getMeta('markloom.loading')) return;
    const history = isHistoryTransaction(tr);
    const changed = new ChangedRanges();
    let grafts = [];
    const moving = [];
    let coarse = tr.steps.filter((_s, i) => tr.mapping.maps[i].ranges.length).length > MANY_STEPS;
    for (let i = 0; i < tr.steps.length && !coarse; i++) {
      const step = tr.steps[i];
      const map = tr.mapping.maps[i];
      if (!map.ranges.length) {
        const range = changedInPlace(step);
        if (range === undefined) coarse = true;
        else if (range) {
          changed.add(range[0], range[1]);
          grafts = cutOut(grafts, range[0], range[1]);
        }
        continue;
      }
      if (step instanceof ReplaceStep && step.from < step.to && !changed.overlaps(step.from, step.to)) {
        const start = new Mapping(moving).invert().map(step.from, 1);
        const slice = tr.docs[i].slice(step.from, step.to);
        this.remember(slice, this.piecesIn(tr.before, start, start + step.to - step.from), start - slice.openStart);
      }
      changed.map(map);
      grafts = mapPieces(grafts, map);
      map.forEach((_a, _b, start, end) => changed.add(start, end));
      moving.push(map);
      if (step instanceof ReplaceStep && step.slice.size) grafts = grafts.concat(this.putBack(step, history));
    }
    let back;
    if (coarse) {
      const start = tr.before.content.findDiffStart(tr.doc.content);
      if (start === null) return;
      const { a: endA, b: endB } = tr.before.content.findDiffEnd(tr.doc.content);
      const end = Math.max(start, endB);
      changed.ranges = [[start, end]];
      changed.sorted = true;
      grafts = [];
      back = (pos) => (pos <= start ? pos : pos - endB + Math.max(start, endA));
    } else {
      const inverse = new Mapping(moving).invert();
      back = (pos) => inverse.map(pos, 1);
    }
    this.assign(tr, changed.normalize(), grafts, back);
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
    let r = 0;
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
      for (const graft of grafts) {
        const gEnd = graft.pos + graft.to - graft.from;
        if (graft.pos < end && gEnd > start) clip([{ ...graft, at: graft.pos }], 0, start, end, pieces);
      }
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
