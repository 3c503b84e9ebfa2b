// Keeps the Markdown source of every top-level block so that text the user
// did not touch is written back byte for byte.
//
// A loaded document is parsed once with the editor's remark processor; each
// top-level mdast node is turned into ProseMirror nodes separately so we know
// which document children came from which source range. A block "owns" its
// text from the start of its first line up to the start of the next block
// (so blank lines and anything the editor does not show, such as link
// reference definitions, travel with the block before them). When
// serialising, every child that is structurally equal to the child we loaded
// reuses its text; an edited child is rewritten from its old text where it
// can be (see block-rewriter.js); only the others are written anew.
import { Node } from '@milkdown/kit/prose/model';
import { readMarkdown, definitionsText } from './reader.js';
import { pairChildren } from './pairing.js';
import { splitsAndJoins } from './splits.js';
import { lineEndingOf, withLineEnding } from './source-text.js';

// Parses `markdown` into a ProseMirror doc plus the source record of each group
// of top-level children.
// `definitions` are those of the document the text is a piece of (see readMarkdown).
export function parseWithSources(markdown, { schema, remark, minChunk, definitions }) {
  const origins = markdown.length >= LONG_BLOCK ? new Map() : null;
  const { doc, groups, definitions: own } = readMarkdown(markdown, { schema, remark, minChunk, definitions, origins });
  const sources = makeSources(markdown, doc, groups, own);
  if (origins) keepOrigins(sources, groups, origins);
  return { doc, sources };
}

// Writing an edited block back needs the mdast its source reads as (see
// block-rewriter.js), which costs as much as reading the block. A long block
// keeps the mdast it was loaded from, so its first save reads nothing whole.
const LONG_BLOCK = 32 * 1024;

// Gives each long group `origins`: its block nodes and their descendants
// mapped to their mdast, with offsets into the group's text.
function keepOrigins(sources, groups, origins) {
  const seen = new Set();
  const records = new Map(sources.records.map((record) => [record.node, record]));
  groups.forEach((g) => {
    if (g.end - g.start < LONG_BLOCK || g.size !== 1 || g.base === undefined) return;
    const record = records.get(sources.doc.maybeChild(g.first));
    if (!record) return;
    const kept = new Map();
    const walk = (node) => {
      const mdast = origins.get(node);
      if (mdast) kept.set(node, mdast);
      node.forEach((child) => { if (!child.isInline) walk(child); });
    };
    walk(record.node);
    if (!kept.has(record.node)) return;
    for (const mdast of new Set(kept.values())) shiftOffsets(mdast, g.base - g.start, seen);
    record.group.origins = kept;
  });
}

// Moves every source offset in `mdast` (and in the text nodes its pieces were
// cut from) by `delta`, each point once.
function shiftOffsets(mdast, delta, seen) {
  const shift = (point) => {
    if (!point || seen.has(point) || point.offset === undefined) return;
    seen.add(point);
    point.offset += delta;
  };
  const visit = (node) => {
    shift(node.position?.start);
    shift(node.position?.end);
    if (node.data?.cutFrom) visit(node.data.cutFrom);
    for (const child of node.children ?? []) visit(child);
  };
  visit(mdast);
}

// The same from `markdown` read elsewhere (a parser worker, see
// piece-reader.js): the document as JSON text, its groups and definitions.
export function sourcesFromRead(markdown, read, schema) {
  const doc = Node.fromJSON(schema, JSON.parse(read.doc));
  return { doc, sources: makeSources(markdown, doc, read.groups, read.definitions) };
}

// A block's text starts at the start of its line: indentation before it is
// part of the block, not of the separator before it.
function lineIndentStart(markdown, offset, floor) {
  let i = offset;
  while (i > floor && (markdown[i - 1] === ' ' || markdown[i - 1] === '\t')) i--;
  return i === 0 || markdown[i - 1] === '\n' || markdown[i - 1] === '\r' ? i : offset;
}

function makeSources(markdown, doc, groups, definitions) {
  let floor = 0;
  for (const g of groups) {
    g.start = lineIndentStart(markdown, g.start, floor);
    floor = g.end;
  }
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
  const eol = lineEndingOf(markdown);
  return {
    markdown,
    doc,
    prefix,
    records,
    eol,
    definitions,
    // Whitespace that ended the file (usually one newline), reused when a
    // different block becomes the last one.
    finalTail: /^\s*$/.test(lastTail) ? lastTail : (markdown.endsWith('\n') ? eol : ''),
  };
}

// A document read in pieces knows the definitions of its whole text from
// its first piece on (the pieces appended keep them), for reading one block
// on its own.
export function withDocumentDefinitions(sources, definitions) {
  return { ...sources, context: { eol: sources.eol, definitions, whole: true } };
}

// What reading one block on its own needs from the rest of the document.
export function readingContext(sources) {
  if (!sources) return { eol: '\n', definitions: '' };
  sources.context ??= { eol: sources.eol, definitions: definitionsText(sources.definitions) };
  return sources.context;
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

const LIST_MARKERS = { bullet_list: ['*', '-', '+'], ordered_list: ['.', ')'] };

// The marker that tells a list of `type` apart in written `text`.
function listMarker(type, text) {
  const line = text.replace(/^\s+/, '');
  if (type === 'bullet_list') return line[0];
  return /^\d{1,9}([.)])/.exec(line)?.[1];
}

// Writes `doc` as Markdown, reusing the stored text of unchanged blocks.
// `blocks.write(node, options)` writes one top-level node anew (lines joined
// with "\n"); `blocks.rewrite(node, record)` writes an edited node from the
// source of its old version, or answers null; `blocks.readsAs(text, nodes)`
// tells whether Markdown reads as those nodes; `blocks.definitionsIn(text)`
// lists the link definitions in a stretch of source.
export function serializeWithSources(doc, sources, blocks) {
  if (sources && doc === sources.doc) return sources.markdown;
  const eol = sources?.eol ?? '\n';
  const records = sources?.records ?? [];
  const oldNodes = records.map((r) => r.node);
  const current = [];
  doc.forEach((child) => current.push(child));
  const match = pairChildren(oldNodes, current, { ordered: false });
  // Empty paragraphs the editor added after the last block (to put the
  // caret after it) are no part of the text until something is typed there.
  let n = current.length;
  while (n > 0 && match[n - 1] < 0 && current[n - 1].type.name === 'paragraph' && current[n - 1].content.size === 0) n--;
  const unchanged = (i) => match[i] >= 0 && (current[i] === oldNodes[match[i]] || current[i].eq(oldNodes[match[i]]));
  // Blocks split in two or joined, written from the old blocks' source.
  const derived = splitsAndJoins(current, n, records, match, blocks, eol);
  // The old record whose place block i takes, and the one after the last it stands for.
  const place = (i) => derived.get(i)?.place ?? match[i];
  const after = (i) => (derived.get(i)?.through ?? match[i]) + 1;

  // A group is reused only when all its nodes matched, in order, side by side.
  const reusable = (i) => {
    if (!unchanged(i)) return false;
    const rec = records[match[i]];
    if (rec.index !== 0) return false;
    for (let k = 1; k < rec.group.size; k++) {
      if (!unchanged(i + k) || match[i + k] !== match[i] + k) return false;
    }
    return true;
  };

  // Groups none of whose nodes are left: what they held besides blocks
  // (definitions) is kept where they were.
  const used = new Set(match.filter((j) => j >= 0).map((j) => records[j].group));
  for (const { place: first, through } of derived.values()) for (let j = first; j <= through; j++) used.add(records[j].group);
  let flushed = 0;
  const parts = [sources?.prefix ?? ''];
  const flushRemoved = (upTo) => {
    for (; flushed < upTo; flushed++) {
      const group = records[flushed].group;
      if (used.has(group) || records[flushed].index !== 0) continue;
      const kept = keptDefinitions(group, blocks);
      if (kept) parts.push(withLineEnding(kept, eol), eol + eol);
    }
  };

  let previous = null; // { node, text } of the last block written
  // The text of the last list of each kind written, for a new list's marker.
  const lastLists = {};
  const wrote = (node, text) => {
    if (LIST_MARKERS[node.type.name]) lastLists[node.type.name] = text;
  };
  let i = 0;
  while (i < n) {
    const isLastOut = (count) => i + count >= n;
    if (place(i) >= 0) flushRemoved(place(i));
    if (!derived.has(i) && reusable(i)) {
      const group = records[match[i]].group;
      const nextKept = place(i + group.size) === match[i] + group.size;
      const last = current[i + group.size - 1];
      parts.push(unindented(group.text, current[i], previous, parts[parts.length - 1], blocks), tailFor(group.tail, group.last, isLastOut(group.size), nextKept || (!group.last && endsItself(last, group.text)), sources));
      previous = { node: current[i + group.size - 1], text: group.text, kept: true };
      wrote(previous.node, group.text);
      i += group.size;
      continue;
    }
    const rec = derived.get(i)?.record ?? (match[i] >= 0 ? records[match[i]] : null);
    const rewritten = rec && rec.group.size === 1 ? blocks.rewrite(current[i], rec) : null;
    const text = rewritten ?? withLineEnding(writeAnew(blocks, current, i, previous, records, match, lastLists), eol);
    let tail = eol + eol;
    const inPlace = rewritten !== null && rec.index === rec.group.size - 1;
    if (rec && rec.index === rec.group.size - 1) {
      // A block rewritten in place ends as before: its separator stays while
      // the same block follows, and what ended the file still ends it.
      const nextFollows = place(i + 1) === after(i);
      tail = inPlace ? tailFor(rec.group.tail, rec.group.last, isLastOut(1), nextFollows || (!rec.group.last && endsItself(current[i], text)), sources) : separatedTail(rec.group.tail, eol);
    }
    if (isLastOut(1) && !inPlace) tail = lastTail(tail, sources);
    if (text === '' && current[i].content.size === 0 && current[i].isTextblock) {
      // An empty paragraph (what an empty document holds) writes nothing.
      parts.push('');
    } else {
      parts.push(text, tail);
      previous = { node: current[i], text, kept: false };
      wrote(current[i], text);
    }
    i++;
  }
  flushRemoved(records.length);
  return parts.join('');
}

// Writes current[i] anew. A list keeps the marker its old version was
// written with (a new list, such as a part of a list an item was taken out
// of, the marker of the last list of its kind before it, else of the next
// one that has an old version), and next to a list of the same kind it takes
// a marker neither neighbour uses, so the two stay apart.
function writeAnew(blocks, current, i, previous, records, match, lastLists) {
  const node = current[i];
  const markers = LIST_MARKERS[node.type.name];
  if (!markers) return blocks.write(node);
  const before = lastLists[node.type.name];
  const oldText = (k) => (match[k] >= 0 && records[match[k]].node.type === node.type ? records[match[k]].group.text : null);
  const later = () => {
    for (let k = i + 1; k < current.length; k++) if (oldText(k) !== null) return oldText(k);
    return '';
  };
  const own = listMarker(node.type.name, oldText(i) ?? before ?? later());
  const taken = new Set();
  if (previous?.node.type === node.type) taken.add(listMarker(node.type.name, previous.text));
  const next = current[i + 1];
  if (next?.type === node.type && match[i + 1] >= 0 && next.eq(records[match[i + 1]].node)) {
    taken.add(listMarker(node.type.name, records[match[i + 1]].group.text));
  }
  const marker = [own, ...markers].find((m) => m && !taken.has(m));
  if (!marker || (!own && !taken.size)) return blocks.write(node);
  return blocks.write(node, node.type.name === 'bullet_list' ? { bullet: marker } : { bulletOrdered: marker });
}

// An indented paragraph or heading after a list belongs to no list item only
// because of how that list was written; after a list written differently the
// same indentation can make it part of the last item. Its first line's
// indentation (which means nothing on its own) is dropped then.
function unindented(text, node, previous, separator, blocks) {
  if (!previous || previous.kept || !LIST_MARKERS[previous.node.type.name] || !/^[ \t]/.test(text)) return text;
  if (node.type.name !== 'paragraph' && node.type.name !== 'heading') return text;
  if (blocks.readsAs(previous.text + separator + text, [previous.node, node])) return text;
  return text.replace(/^[ \t]+/, '');
}

function keptDefinitions(group, blocks) {
  const lines = [];
  if (/\]:/.test(group.text)) {
    const inside = blocks.definitionsIn(group.text);
    if (inside) lines.push(inside);
  }
  const tail = group.tail.trim();
  if (tail) lines.push(tail);
  return lines.join('\n');
}

// The separator after a block written anew: what was there, but always with
// a blank line so the block cannot run into the next one.
function separatedTail(tail, eol) {
  return /\n[ \t]*\r?\n\s*$/.test(tail) || /\r[ \t]*\r\s*$/.test(tail) ? tail : tail.replace(/\s*$/, '') + eol + eol;
}

// A block whose end no line after it can reach: a heading, a rule, a fenced
// block. Any block may follow it on the next line, as one did in the file
// (after the file's last block, a block put in is set apart by a blank line).
function endsItself(node, text) {
  const name = node.type.name;
  if (name === 'heading' || name === 'hr') return true;
  return (node.type.spec.code || name === 'math_block') && /^[ \t]*(`{3,}|~{3,}|\$\$)/.test(text);
}

function tailFor(tail, wasLast, isLast, nextKept, sources) {
  if (isLast) return wasLast ? tail : lastTail(tail, sources);
  // The separator stays as written while the same block follows; before any
  // other block it must end in a blank line so the two cannot merge.
  if (nextKept) return tail;
  return separatedTail(tail, sources?.eol ?? '\n');
}

function lastTail(tail, sources) {
  const end = sources ? sources.finalTail : '\n';
  return tail.replace(/\s*$/, '') + (end ?? '\n');
}

// Adds the records of pieces parsed after `sources` (their texts follow
// `sources.markdown` directly, in order). `doc` is the document now holding
// them all, or null when the user has edited it meanwhile (then no
// whole-text shortcut).
export function appendSources(sources, pieces, doc) {
  const records = sources.records.slice();
  let prefix = sources.prefix;
  let markdown = sources.markdown;
  const links = [...sources.definitions.links];
  const footnotes = [...sources.definitions.footnotes];
  let finalTail = sources.finalTail;
  for (const piece of pieces) {
    const last = records[records.length - 1];
    if (last) {
      last.group.last = false;
      last.group.tail += piece.prefix;
    } else {
      prefix += piece.prefix;
    }
    for (const record of piece.records) records.push(record);
    links.push(...piece.definitions.links);
    footnotes.push(...piece.definitions.footnotes);
    markdown += piece.markdown;
    finalTail = piece.finalTail;
  }
  const context = sources.context?.whole ? sources.context : undefined;
  return { markdown, doc, prefix, records, eol: sources.eol, definitions: { links, footnotes }, finalTail, context };
}
