// Keeps the Markdown source of every top-level block so that text the user
// did not touch is written back byte for byte.
//
// A loaded document is parsed once with the editor's remark processor; each
// top-level mdast node is turned into ProseMirror nodes separately so we know
// which document children came from which source range. A block "owns" its
// text from its first byte up to the start of the next block (so blank lines
// and anything the editor does not show, such as link reference definitions,
// travel with the block before them). When serialising, every child that is
// structurally equal to the child we loaded reuses its text; only the others
// go through the Markdown serializer.
import { ParserState } from '@milkdown/kit/transformer';
import { chunkStarts } from './chunks.js';

// Parses `markdown` into a ProseMirror doc plus the source record of each group
// of top-level children.
export function parseWithSources(markdown, { schema, remark, minChunk }) {
  const state = new ParserState(schema);
  state.openNode(schema.topNodeType);
  const top = state.top();
  const groups = [];
  const starts = chunkStarts(markdown, minChunk);
  for (let c = 0; c < starts.length; c++) {
    const base = starts[c];
    const piece = markdown.slice(base, c + 1 < starts.length ? starts[c + 1] : markdown.length);
    const tree = remark.runSync(remark.parse(piece), piece);
    for (const child of tree.children ?? []) addChild(state, top, groups, child, base);
  }
  const doc = state.build();
  return { doc, sources: makeSources(markdown, doc, groups) };
}

function addChild(state, top, groups, child, base) {
  const before = top.content.length;
  state.next(child);
  const after = top.content.length;
  if (after === before) return; // swallowed by a transform: kept in the previous block's tail
  const s = child.position?.start?.offset;
  const e = child.position?.end?.offset;
  const start = s === undefined ? undefined : s + base;
  const end = e === undefined ? undefined : e + base;
  const last = groups[groups.length - 1];
  if (start === undefined || end === undefined || (last && start < last.end)) {
    if (last) {
      last.size += after - before;
      if (end !== undefined && end > last.end) last.end = end;
      return;
    }
  }
  groups.push({ first: before, size: after - before, start: start ?? 0, end: end ?? 0 });
}

function makeSources(markdown, doc, groups) {
  const prefix = groups.length ? markdown.slice(0, groups[0].start) : markdown;
  const records = [];
  groups.forEach((g, i) => {
    const next = i + 1 < groups.length ? groups[i + 1].start : markdown.length;
    const group = {
      text: markdown.slice(g.start, g.end),
      tail: markdown.slice(g.end, next),
      size: g.size,
      last: i === groups.length - 1,
    };
    for (let k = 0; k < g.size; k++) {
      const node = doc.maybeChild(g.first + k);
      if (node) records.push({ node, group, index: k });
    }
  });
  const lastTail = groups.length ? markdown.slice(groups[groups.length - 1].end) : '';
  return {
    markdown,
    doc,
    prefix,
    records,
    // Whitespace that ended the file (usually one newline), reused when a
    // different block becomes the last one.
    finalTail: /^\s*$/.test(lastTail) ? lastTail : (markdown.endsWith('\n') ? '\n' : ''),
  };
}

// The loaded doc may be normalised by editor plugins (heading ids, list
// order) before the user sees it. Re-binds the records to the children of
// the doc as it stands, pairing them by index when the shape is unchanged.
export function rebind(sources, doc) {
  if (doc === sources.doc) return sources;
  if (doc.childCount !== sources.doc.childCount) return { ...sources, doc };
  const records = sources.records.map((r, i) => ({ ...r, node: doc.child(indexOf(sources, r, i)) }));
  return { ...sources, doc, records };
}

function indexOf(sources, record, fallback) {
  for (let i = 0; i < sources.doc.childCount; i++) if (sources.doc.child(i) === record.node) return i;
  return fallback;
}

// Writes `doc` as Markdown, reusing the stored text of unchanged blocks.
// `serializeBlock(node)` serialises one top-level node.
export function serializeWithSources(doc, sources, serializeBlock) {
  if (sources && doc === sources.doc) return sources.markdown;
  const records = sources?.records ?? [];
  const oldNodes = records.map((r) => r.node);
  const n = doc.childCount;
  const m = oldNodes.length;
  const current = [];
  for (let i = 0; i < n; i++) current.push(doc.child(i));

  const match = new Array(n).fill(-1);
  let p = 0;
  while (p < n && p < m && current[p].eq(oldNodes[p])) { match[p] = p; p++; }
  let s = 0;
  while (s < n - p && s < m - p && current[n - 1 - s].eq(oldNodes[m - 1 - s])) { match[n - 1 - s] = m - 1 - s; s++; }
  // Blocks moved within the edited middle keep their text when they are the
  // very same node objects.
  const byIdentity = new Map();
  for (let j = p; j < m - s; j++) byIdentity.set(oldNodes[j], j);
  for (let i = p; i < n - s; i++) {
    const j = byIdentity.get(current[i]);
    if (j !== undefined) match[i] = j;
  }
  // An edited middle of the same length lines up with the old one: edited
  // blocks inherit the separator that followed their old version.
  const aligned = n - s - p === m - s - p;

  // A group is reused only when all its nodes matched, in order, side by side.
  const reusable = (i) => {
    const j = match[i];
    if (j < 0) return false;
    const rec = records[j];
    if (rec.index !== 0) return false;
    for (let k = 1; k < rec.group.size; k++) {
      if (match[i + k] !== j + k) return false;
    }
    return true;
  };

  const parts = [sources?.prefix ?? ''];
  let i = 0;
  while (i < n) {
    const isLastOut = (count) => i + count >= n;
    if (reusable(i)) {
      const group = records[match[i]].group;
      const nextKept = match[i + group.size] === match[i] + group.size;
      parts.push(group.text, tailFor(group.tail, group.last, isLastOut(group.size), nextKept, sources));
      i += group.size;
      continue;
    }
    const text = serializeBlock(current[i]).replace(/\n+$/, '');
    let tail = '\n\n';
    if (aligned && i >= p && i < n - s && records[i]) {
      const rec = records[i];
      if (rec.index === rec.group.size - 1) tail = rec.group.tail;
      if (rec.group.last && !isLastOut(1)) tail = '\n\n';
    }
    if (isLastOut(1)) tail = lastTail(tail, sources);
    if (text === '' && current[i].content.size === 0 && current[i].isTextblock) {
      // An empty paragraph (what an empty document holds) writes nothing.
      parts.push('');
    } else {
      parts.push(text, tail);
    }
    i++;
  }
  return parts.join('');
}

function tailFor(tail, wasLast, isLast, nextKept, sources) {
  if (isLast) return wasLast ? tail : lastTail(tail, sources);
  // The separator stays as written while the same block follows; before any
  // other block it must end in a blank line so the two cannot merge.
  if (nextKept || /\n[ \t]*\n\s*$/.test(tail)) return tail;
  return tail.replace(/\s*$/, '') + '\n\n';
}

function lastTail(tail, sources) {
  const end = sources ? sources.finalTail : '\n';
  return tail.replace(/\s*$/, '') + (end ?? '\n');
}

// Adds the records of a piece parsed after `sources` (its text follows
// `sources.markdown` directly). `doc` is the document now holding both, or
// null when the user has edited it meanwhile (then no whole-text shortcut).
export function appendSources(sources, piece, doc) {
  const records = sources.records.slice();
  const last = records[records.length - 1];
  let prefix = sources.prefix;
  if (last) {
    last.group.last = false;
    last.group.tail += piece.prefix;
  } else {
    prefix += piece.prefix;
  }
  records.push(...piece.records);
  return { markdown: sources.markdown + piece.markdown, doc, prefix, records, finalTail: piece.finalTail };
}
