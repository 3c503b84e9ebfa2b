// Keeps the Markdown source of every top-level block so that text the user
// did not touch is written back byte for byte.
//
// A loaded document is parsed once with the editor's remark processor; each
// top-level mdast node is turned into ProseMirror nodes separately so we know
// which document children came from which source range (a record). A block
// "owns" its text from the start of its first line up to the start of the
// next block: its tail holds the blank lines and anything the editor does not
// show, such as link reference definitions.
//
// The rule: a block on screen is written from the loaded blocks the editor's
// own steps carried it from (see provenance.js), never from one that only
// looks like it. An untouched block keeps its text; an edited one is its old
// text with only the edited stretches written anew (block-rewriter.js), or the
// texts of the blocks it was joined from or split out of, cut and put together
// (assembly.js). A block that cannot be written so (its kind changed, it was
// put into a quote or a list, it comes from no loaded block) is written anew,
// but for what in it comes from loaded blocks (respelling.js): a block in it
// that is an untouched copy of one is that one's source, and the text of a
// paragraph or heading that comes from one keeps its spelling. Every way is
// read back, and kept only when it reads as the block shown. What followed a
// block in the file follows the last block that comes from it, or, once
// nothing does, the block that stood before it, with a blank line, or what
// keeps two blocks apart (see BLOCK_BREAK), wherever that is needed for it to
// keep meaning what it meant; such a separator goes with the blocks it kept
// apart.
import { Node } from '@milkdown/kit/prose/model';
import { readMarkdown, definitionsText, shiftOffsets } from './reader.js';
import { lineEndingOf, withLineEnding, isBlankLineIn, lineIndentStart } from './source-text.js';
import { BLOCK_BREAK, isBlockBreak } from './remark-source.js';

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

// The same from `markdown` read elsewhere (a parser worker, see
// piece-reader.js): the document as JSON text, its groups and definitions.
export function sourcesFromRead(markdown, read, schema) {
  const doc = Node.fromJSON(schema, JSON.parse(read.doc));
  return { doc, sources: makeSources(markdown, doc, read.groups, read.definitions) };
}

function makeSources(markdown, doc, groups, definitions) {
  let floor = 0;
  // (A block's text starts at the start of its line: indentation before it
  // is part of the block, not of the separator before it.)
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

// Writes `doc` as Markdown. `provenance` tells which loaded blocks each
// block comes from (see the rule at the top). `blocks.write(node, options,
// pieces)` writes one top-level node anew (lines joined with "\n"), keeping
// the spelling of the text in it that its pieces come from, and
// `blocks.writeAll(nodes)`, when given, writes many such at once beforehand;
// `blocks.rewrite(node, pieces)` writes an edited node from the source of
// what it comes from, or answers null; `blocks.readsAs(text, nodes)` tells
// whether Markdown reads as those nodes; `blocks.definitionsIn(text)` lists
// the link definitions in a stretch of source.
export function serializeWithSources(doc, sources, provenance, blocks) {
  if (sources && doc === sources.doc) return sources.markdown;
  const eol = sources?.eol ?? '\n';
  const records = sources?.records ?? [];
  const { groups, groupIndex, kinds, firstKinds } = layoutOf(records);

  // Each block's pieces, and the groups it comes from (copies aside).
  const count = doc.childCount;
  const info = [];
  const first = new Map();
  const last = new Map();
  for (let i = 0; i < count; i++) {
    const node = doc.child(i);
    // (An untouched block, most of a long note, is its record whole.)
    const record = provenance?.loaded.get(node);
    const pieces = record ? null : provenance?.piecesOf(node) ?? [];
    const from = record ? [record.group] : [...new Set(pieces.filter(holdsContent).map((p) => p.record.group))].sort((a, b) => groupIndex.get(a) - groupIndex.get(b));
    for (const group of from) {
      if (!first.has(group)) first.set(group, i);
      last.set(group, i);
    }
    info.push({ node, pieces, from, whole: record ?? wholeRecord(node, pieces) });
  }
  // Blocks that come from no loaded one (a paste, say) are written anew: all at once.
  blocks.writeAll?.(info.filter((block) => !block.whole && !block.pieces.length && !LIST_MARKERS[block.node.type.name]).map((block) => block.node));
  // Groups no block comes from any more: what they held besides blocks
  // stays after the group before them that is still there.
  const hosted = new Map();
  let host = null;
  for (const group of groups) {
    if (last.has(group)) host = group;
    else {
      if (!hosted.has(host)) hosted.set(host, []);
      hosted.get(host).push(group);
    }
  }

  const entries = [];
  const addBodies = (group) => {
    for (const gone of hosted.get(group) ?? []) {
      const kept = keptDefinitions(gone, blocks);
      if (kept) entries.push({ text: withLineEnding(kept, eol), sep: trailOf(gone.tail), next: nextOf(groups, groupIndex, gone), id: bodyId(gone), wasLast: gone.last });
    }
  };
  addBodies(null);
  const lastLists = {};
  let i = 0;
  while (i < count) {
    const { node, pieces, whole } = info[i];
    let text = null;
    let size = 1;
    if (whole && whole.group.size > 1) {
      if (whole.index === 0 && groupKept(info, i, whole.group)) {
        text = whole.group.text;
        size = whole.group.size;
      }
    } else if (whole) text = whole.group.text;
    else text = blocks.rewrite(node, pieces);
    const kept = text !== null && whole !== null;
    if (text === null) text = withLineEnding(writeAnew(blocks, info, i, entries, lastLists), eol);
    const lastNode = info[i + size - 1].node;
    // The groups whose last block this is: their tails follow it, the latest last.
    let ends = info[i].from;
    if (size > 1 || ends.length > 1 || (ends.length && last.get(ends[0]) !== i)) {
      ends = [];
      for (let k = i; k < i + size; k++) for (const group of info[k].from) if (last.get(group) === k && !ends.includes(group)) ends.push(group);
      ends.sort((a, b) => groupIndex.get(a) - groupIndex.get(b));
    }
    const own = info[i].from.find((group) => first.get(group) === i) ?? null;
    const latest = ends[ends.length - 1] ?? null;
    const { lead, body, broken } = latest ? tailParts(latest.tail) : { lead: null, body: '', broken: null };
    if (!(text === '' && node.isTextblock && node.content.size === 0 && size === 1)) {
      entries.push({
        text,
        node: lastNode,
        kept,
        block: true,
        sep: lead,
        breakTail: broken ?? null,
        next: latest ? (body ? bodyId(latest) : nextOf(groups, groupIndex, latest)) : null,
        id: own,
        wasLast: Boolean(latest?.last && !body),
        endsItself: endsItself(lastNode, text),
        // (A paragraph made of a heading cannot end on the line end the heading did.)
        sameKind: latest !== null && kinds.get(latest) === lastNode.type,
        // (A paragraph made of a list item cannot start on the line the list did.)
        startsSame: own !== null && firstKinds.get(own) === node.type,
      });
      if (LIST_MARKERS[lastNode.type.name]) lastLists[lastNode.type.name] = text;
    }
    for (const group of ends) {
      const parts = tailParts(group.tail);
      if (parts.body) entries.push({ text: parts.body, sep: parts.trail, next: nextOf(groups, groupIndex, group), id: bodyId(group), wasLast: group.last });
      addBodies(group);
    }
    i += size;
  }

  let out = sources?.prefix ?? '';
  let separator = null;
  entries.forEach((entry, k) => {
    const previous = entries[k - 1];
    let text = entry.text;
    if (k > 0 && entry.kept && joinsList(text, entry.node, previous, separator, blocks)) {
      // (A list's lines keep their indentation: what keeps it apart goes before it.)
      if (LIST_MARKERS[entry.node.type.name]) out = out.replace(/\s*$/, '') + eol + eol + BLOCK_BREAK + eol + eol;
      else text = text.replace(/^[ \t]+/, '');
    }
    separator = separatorAfter(entry, entries[k + 1], sources, eol);
    out += text + separator;
  });
  return out;
}

// Whether a piece makes its block one that comes from its record: it holds
// some of the record's content, not only the tokens that open and close it
// (the end of a paragraph split at its end goes to the empty one made there),
// and it is no copy (a paste of what was copied comes from the clipboard).
function holdsContent(piece) {
  if (piece.copy) return false;
  const size = piece.record.node.nodeSize;
  return size <= 2 ? piece.to - piece.from === size : piece.from < size - 1 && piece.to > 1;
}

// The record a block is an untouched copy of, whole, if any.
function wholeRecord(node, pieces) {
  if (pieces.length !== 1) return null;
  const [p] = pieces;
  return !p.marked && p.from === 0 && p.at === 0 && p.to === p.record.node.nodeSize && node.nodeSize === p.to ? p.record : null;
}

const layouts = new WeakMap();

// The groups of `records` in the order of the file, each's index in it and
// the kinds of block it starts and ends with (made once for a document's
// records).
function layoutOf(records) {
  if (layouts.has(records)) return layouts.get(records);
  const groups = [];
  const groupIndex = new Map();
  const kinds = new Map();
  const firstKinds = new Map();
  for (const record of records) {
    if (!groupIndex.has(record.group)) {
      groupIndex.set(record.group, groups.length);
      groups.push(record.group);
      firstKinds.set(record.group, record.node.type);
    }
    kinds.set(record.group, record.node.type);
  }
  const layout = { groups, groupIndex, kinds, firstKinds };
  layouts.set(records, layout);
  return layout;
}

// Whether blocks i on are the untouched nodes of all of `group`, in order.
function groupKept(info, i, group) {
  for (let k = 0; k < group.size; k++) {
    const whole = info[i + k]?.whole;
    if (whole?.group !== group || whole.index !== k) return false;
  }
  return true;
}

const bodies = new WeakMap();

// What stands for the text after a group's block (its definitions) among the
// entries, to tell whether it still follows that block.
function bodyId(group) {
  if (!bodies.has(group)) bodies.set(group, {});
  return bodies.get(group);
}

// What followed a group's tail in the file: the next group's first block.
function nextOf(groups, groupIndex, group) {
  return groups[groupIndex.get(group) + 1] ?? null;
}

// A tail as the white space before what it holds, what it holds (definitions),
// and the white space after. A tail that holds only what keeps two blocks
// apart (see BLOCK_BREAK) holds nothing: the separator is put wherever it
// is needed (that tail, whole, as `broken`, where it still is).
function tailParts(tail) {
  if (!/\S/.test(tail)) return { lead: tail, body: '', trail: null, broken: null };
  // (What it holds starts at the start of its first line: a definition can be indented.)
  const start = lineIndentStart(tail, tail.search(/\S/));
  const body = tail.slice(start).trimEnd();
  if (body.split(/\r\n|\n|\r/).every((line) => !line.trim() || isBlockBreak({ type: 'html', value: line.trim() }))) {
    return { lead: tail.slice(0, start), body: '', trail: null, broken: tail };
  }
  return { lead: tail.slice(0, start), body, trail: tail.slice(start + body.length), broken: null };
}

function trailOf(tail) {
  const parts = tailParts(tail);
  return parts.trail ?? (parts.broken ? parts.lead : tail);
}

// Two lists of the same kind written with the same marker with nothing but
// white space between them are one list (and code written indented after a
// list or other such code is part of it): BLOCK_BREAK keeps them apart.

// The white space written after `entry` before `next` (null after the last):
// as it was while `next` is what followed it in the file, or after a block
// that ends itself; else with a blank line, so the two cannot run together.
function separatorAfter(entry, next, sources, eol) {
  const sep = entry.sep ?? '';
  if (!next) return entry.wasLast && entry.sep !== null ? sep : lastTail(sep, sources);
  const adjacent = entry.sep !== null && entry.next !== null && entry.next === next.id;
  if (entry.block && next.block && (sameListMarker(entry, next) || ((!adjacent || !entry.sameKind || entry.breakTail) && indentedCodeAfter(entry, next)))) {
    return adjacent && entry.breakTail ? entry.breakTail : separatedTail(sep, eol) + BLOCK_BREAK + eol + eol;
  }
  if (entry.block && next.block && cannotInterrupt(next.node) && entry.node.type.name === 'paragraph') return separatedTail(sep, eol);
  if (adjacent && (isBlankLineIn(sep) || ((!entry.block || entry.sameKind) && (!next.block || next.startsSame)))) return sep;
  if (entry.sep !== null && entry.endsItself && !entry.wasLast) return sep;
  return separatedTail(sep, eol);
}

// Code written indented after a list would be read as more of its last
// item (unless the list's items are indented further, as they can be where
// the two stood so in the file, the list a list there too), after other
// code written indented as more of that code.
const isIndentedCode = (entry) => Boolean(entry.node.type.spec.code && /^(?: {4}|\t)/.test(entry.text));

function indentedCodeAfter(entry, next) {
  return isIndentedCode(next) && (Boolean(LIST_MARKERS[entry.node.type.name]) || isIndentedCode(entry));
}

// A list that starts with an empty item, or with another number than 1,
// cannot interrupt a paragraph: on the line after one it is read as more of
// its text, so it is set apart by a blank line (an item emptied by an edit
// was a list on that line before). After a list or a quote it starts a list
// of its own: only a paragraph's own lines run on. An empty task is no empty
// item: its box stands on its line.
export function cannotInterrupt(list) {
  if (!LIST_MARKERS[list.type.name]) return false;
  if (list.type.name === 'ordered_list' && (list.attrs.order ?? 1) !== 1) return true;
  const item = list.firstChild;
  if (item?.attrs.checked != null) return false;
  return !item || item.childCount === 0 || (item.childCount === 1 && item.firstChild.isTextblock && item.firstChild.content.size === 0);
}

function sameListMarker(a, b) {
  const type = a.node.type.name;
  if (!LIST_MARKERS[type] || b.node.type.name !== type) return false;
  const marker = listMarker(type, lastLine(a.text));
  return marker !== undefined && marker === listMarker(type, b.text);
}

// The last line of `text` that starts an item of the list it ends (not of a
// list in one of its items, whose lines stand further in).
function lastLine(text) {
  const lines = text.split(/\r\n|\n|\r/).filter((line) => /^\s{0,3}(?:[-*+]|\d{1,9}[.)])(?:\s|$)/.test(line));
  const outer = Math.min(...lines.map((line) => /^\s*/.exec(line)[0].length));
  return lines.filter((line) => /^\s*/.exec(line)[0].length === outer).pop() ?? text;
}

// Writes block i anew. A list keeps the marker its old version was
// written with (a new list, such as a part of a list an item was taken out
// of, the marker of the last list of its kind before it, else of the next
// one that comes from a loaded list), and next to a list of the same kind it
// takes a marker neither neighbour uses, so the two stay apart.
function writeAnew(blocks, info, i, entries, lastLists) {
  const { node, pieces } = info[i];
  const markers = LIST_MARKERS[node.type.name];
  if (!markers) return blocks.write(node, {}, pieces);
  const before = lastLists[node.type.name];
  const oldText = (k) => {
    const record = info[k].whole ?? info[k].pieces.find((piece) => piece.record.node.type === node.type)?.record;
    return record?.node.type === node.type ? record.group.text : null;
  };
  const later = () => {
    for (let k = i + 1; k < info.length; k++) if (oldText(k) !== null) return oldText(k);
    return '';
  };
  const own = listMarker(node.type.name, oldText(i) ?? before ?? later());
  const taken = new Set();
  const previous = entries[entries.length - 1];
  if (previous?.block && previous.node.type === node.type) taken.add(listMarker(node.type.name, lastLine(previous.text)));
  const next = info[i + 1];
  const nextWhole = next?.whole;
  if (nextWhole && next.node.type === node.type) taken.add(listMarker(node.type.name, nextWhole.group.text));
  const marker = [own, ...markers].find((m) => m && !taken.has(m));
  if (!marker || (!own && !taken.size)) return blocks.write(node, {}, pieces);
  return blocks.write(node, node.type.name === 'bullet_list' ? { bullet: marker } : { bulletOrdered: marker }, pieces);
}

// An indented paragraph, heading or list after a list belongs to no list
// item only because of how that list was written; after a list written
// differently, or another list, the same indentation can make it part of the
// last item. A paragraph's or heading's first line's indentation (which
// means nothing on its own) is dropped then; a list, whose later lines
// stand where its first does, is kept apart from the list before it (see
// BLOCK_BREAK).
function joinsList(text, node, previous, separator, blocks) {
  if (!previous?.block || !LIST_MARKERS[previous.node.type.name] || !/^[ \t]/.test(text)) return false;
  if (node.type.name !== 'paragraph' && node.type.name !== 'heading' && !LIST_MARKERS[node.type.name]) return false;
  return !blocks.readsAs(previous.text + separator + text, [previous.node, node]);
}

// What a group no block comes from any more leaves in the file: the link
// definitions in its text and what its tail held.
function keptDefinitions(group, blocks) {
  const lines = [];
  if (/\]:/.test(group.text)) {
    const inside = blocks.definitionsIn(group.text);
    if (inside) lines.push(inside);
  }
  const { body } = tailParts(group.tail);
  if (body) lines.push(body);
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
