// What the steps of one transaction changed, put together as they are taken:
// the ranges of the document as it stands that differ from the document
// before the transaction, each with the range of that document it replaced
// (between two of them the documents hold the same, so a position there maps
// back by the change before it), and the stretches of loaded blocks put back
// in them (grafts, see provenance.js).
//
// A command over a whole note (a list or a heading made of every paragraph)
// takes a step per block, thousands in a long note; each step is taken in
// time that does not grow with the steps before it. The changes are kept in
// two runs on either side of the place the last step changed: those before
// it by their positions, those after it by their distance from the
// document's end, which no step before them moves. A step next to the last
// one moves a few changes from one run to the other.

// Pieces with absolute positions (`pos`) less the range [from, to); with
// from === to, pieces across that point are cut in two there.
export function cutOut(pieces, from, to) {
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

export class StepChanges {
  // `size` is the content size of the document before the transaction.
  constructor(size) {
    this.size = size;
    // Changes { from, to, oldFrom, oldTo, grafts } before the place of the
    // last step, in order, at their positions (grafts relative to `from`).
    this.before = [];
    // Changes after it, nearest last, at their distances from the end
    // ({ fromEnd, toEnd, ... }).
    this.after = [];
  }

  // Moves the place between the two runs so that `before` holds the changes
  // that start before `pos`.
  moveTo(pos) {
    const { before, after } = this;
    while (after.length && this.size - after[after.length - 1].fromEnd < pos) before.push(this.atPositions(after.pop()));
    while (before.length && before[before.length - 1].from >= pos) after.push(this.atDistances(before.pop()));
  }

  atPositions({ fromEnd, toEnd, ...change }) {
    return { ...change, from: this.size - fromEnd, to: this.size - toEnd };
  }

  atDistances({ from, to, ...change }) {
    return { ...change, fromEnd: this.size - from, toEnd: this.size - to };
  }

  // Where `pos` of the document as it stands was before the transaction,
  // for a position no change lies across: by the last change that ends at
  // or before it (one that took something away right there included).
  back(pos) {
    this.moveTo(pos);
    const next = this.after[this.after.length - 1];
    if (next && next.fromEnd === next.toEnd && this.size - next.fromEnd === pos) return next.oldTo;
    return this.oldOf(pos);
  }

  // Whether a change lies across some of the inside of (from, to).
  overlaps(from, to) {
    this.moveTo(from);
    const last = this.before[this.before.length - 1];
    const next = this.after[this.after.length - 1];
    return Boolean((last && last.to > from) || (next && this.size - next.fromEnd < to && this.size - next.toEnd > from));
  }

  // A step replaced [from, to) of the document with `size` positions (the
  // same number for marks or attributes changed in place), putting back
  // `grafts` there (absolute positions in the document after the step).
  replace(from, to, size, grafts = []) {
    this.moveTo(from);
    const merged = [];
    const last = this.before[this.before.length - 1];
    if (last && last.to >= from) merged.push(this.before.pop());
    while (this.after.length && this.size - this.after[this.after.length - 1].fromEnd <= to) merged.push(this.atPositions(this.after.pop()));
    const first = merged[0];
    const end = merged[merged.length - 1];
    const delta = size - (to - from);
    const change = {
      from: first && first.from < from ? first.from : from,
      to: (end && end.to > to ? end.to : to) + delta,
      oldFrom: first && first.from <= from ? first.oldFrom : this.oldOf(from),
      oldTo: end && end.to >= to ? end.oldTo : end ? to - end.to + end.oldTo : this.oldOf(to),
    };
    let kept = [];
    for (const c of merged) for (const graft of c.grafts) kept.push({ ...graft, pos: graft.pos + c.from });
    kept = cutOut(kept, from, to).map((graft) => (graft.pos >= to ? { ...graft, pos: graft.pos + delta } : graft));
    change.grafts = kept.concat(grafts).map((graft) => ({ ...graft, pos: graft.pos - change.from }));
    this.size += delta;
    this.before.push(change);
  }

  // The stretches of [from, to) of the document as it stands, in order:
  // { from, to, old } where it holds what the document before the
  // transaction held from `old` on, { from, to, grafts } where a change lies
  // (the grafts in it there, at absolute positions).
  stretches(from, to) {
    this.moveTo(from);
    const out = [];
    let at = from;
    let last = this.before[this.before.length - 1];
    const changed = (change) => {
      const start = Math.max(at, change.from);
      const end = Math.min(to, change.to);
      if (change.from > at) out.push({ from: at, to: Math.min(to, change.from), old: this.oldAfter(last, at) });
      if (start < end) out.push({ from: start, to: end, grafts: change.grafts.map((graft) => ({ ...graft, pos: graft.pos + change.from })) });
      at = Math.max(at, change.to);
      last = change;
    };
    if (last && last.to > from) changed(last);
    for (let k = this.after.length - 1; k >= 0 && at < to && this.size - this.after[k].fromEnd < to; k--) changed(this.atPositions(this.after[k]));
    if (at < to) out.push({ from: at, to, old: this.oldAfter(last, at) });
    return out;
  }

  // Where `pos`, after `change` (or before every change, for none) and in
  // no change, was before the transaction.
  oldAfter(change, pos) {
    return change ? pos - change.to + change.oldTo : pos;
  }

  // A position before the place, where no change lies, as it was before the transaction.
  oldOf(pos) {
    return this.oldAfter(this.before[this.before.length - 1], pos);
  }

  // The changes in order, at their positions, and the grafts in them at theirs.
  finish() {
    this.moveTo(Infinity);
    const ranges = this.before.map((change) => [change.from, change.to]);
    const grafts = this.before.flatMap((change) => change.grafts.map((graft) => ({ ...graft, pos: graft.pos + change.from })));
    return { ranges, grafts };
  }
}
