// Reads Markdown into editor nodes with the editor's schema and remark
// pipeline, one top-level mdast node at a time so that each group of
// top-level editor nodes knows the source range it came from.
//
// Two additions to the library's reader: a span nested in a span of the same
// kind (emphasis inside emphasis) leaves the outer one open when it closes,
// and on request the reader records the mdast node each block node was made
// from, which is what lets an edited block be written back into its source.
import { ParserState } from '@milkdown/kit/transformer';
import { normalizeIdentifier } from 'micromark-util-normalize-identifier';
import { chunkStarts, splitAt, mayDefine, endsOpen } from './chunks.js';
import { collectDefinitions } from './definitions.js';
import { FRONT_MATTER_CONSTRUCT, opensUnclosedFrontMatter, frontMatterEnd } from '../front-matter.js';

function createState(schema, origins) {
  const state = new ParserState(schema);

  // The library's closeMark drops every mark of the type, so the rest of an
  // outer emphasis would lose it after a nested one ends.
  const open = state.openMark;
  const close = state.closeMark;
  const openMarks = new Map(); // mark type -> attrs of the spans open, outermost first
  state.openMark = (type, attrs) => {
    const stack = openMarks.get(type) ?? [];
    stack.push(attrs);
    openMarks.set(type, stack);
    return open(type, attrs);
  };
  state.closeMark = (type) => {
    const stack = openMarks.get(type) ?? [];
    stack.pop();
    close(type);
    if (stack.length) open(type, stack[stack.length - 1]);
    return state;
  };

  // The library looks each mdast node's editor type up by copying the
  // schema's node and mark tables into a new list every time; the list is
  // made once here (same order, so the same type wins).
  const types = [...Object.values(schema.nodes), ...Object.values(schema.marks)];
  const run = (node) => {
    const type = types.find((t) => t.spec.parseMarkdown?.match(node));
    if (!type) throw new Error(`No editor type reads the Markdown node "${node.type}"`);
    type.spec.parseMarkdown.runner(state, node, type);
  };
  state.next = (nodes = []) => {
    for (const node of Array.isArray(nodes) ? nodes : [nodes]) {
      if (!origins) {
        run(node);
        continue;
      }
      const top = state.top();
      const before = top ? top.content.length : 0;
      run(node);
      if (!top) continue;
      for (let i = before; i < top.content.length; i++) {
        if (!top.content[i].isInline) origins.set(top.content[i], node);
      }
    }
    return state;
  };
  return state;
}

// Markdown that defines the same link and footnote labels.
export function definitionsText(definitions) {
  const lines = [];
  for (const d of definitions.links) {
    const url = (d.url ?? '').replace(/[<>\\\n]/g, (c) => (c === '\n' ? '%0A' : `\\${c}`));
    const title = d.title == null ? '' : ` "${d.title.replace(/["\\]/g, '\\$&')}"`;
    lines.push(`[${(d.label ?? d.identifier).replace(/\s+/g, ' ')}]: <${url}>${title}`);
  }
  for (const label of definitions.footnotes) lines.push(`[^${label}]: -`);
  return lines.join('\n');
}

// GFM reads literal addresses by trying at every word whether an e-mail
// address starts there (and at each "w" and "h" a web address), and tables by
// reading the first line of every paragraph to its end as a table's head row:
// together they make reading a paragraph of megabytes tens of times slower.
// None of them reads anything in a text without "@", "www." or "://", or
// without a line that could be a table's delimiter row (dashes with a pipe or
// a colon): such a text is read without them, to the same document. A text
// whose first line "---" no line closes is read without front matter (see
// front-matter.js): the construct would read it wrongly.
const DELIMITER_ROW = /^[ \t>]*(?=[ \t|:-]*[|:])(?=[ \t|:-]*-)[ \t|:-]+\r?$/m;
const CONSTRUCT_TABLES = ['document', 'contentInitial', 'flowInitial', 'flow', 'string', 'text'];
const leanCopies = new WeakMap();

function constructsNeeded(text) {
  const skipped = [];
  if (!text.includes('@')) skipped.push('emailAutolink');
  if (!/www\./i.test(text)) skipped.push('wwwAutolink');
  if (!text.includes('://')) skipped.push('protocolAutolink');
  if (!DELIMITER_ROW.test(text)) skipped.push('table');
  if (opensUnclosedFrontMatter(text)) skipped.push(FRONT_MATTER_CONSTRUCT);
  return skipped;
}

// `extension` without the constructs named in `skipped` (made once per set).
function leanCopy(extension, skipped) {
  const key = skipped.join(' ');
  let copies = leanCopies.get(extension);
  if (!copies) leanCopies.set(extension, (copies = new Map()));
  if (copies.has(key)) return copies.get(key);
  const kept = (construct) => !skipped.includes(construct?.name);
  const copy = { ...extension };
  for (const table of CONSTRUCT_TABLES) {
    if (!extension[table]) continue;
    const constructs = {};
    for (const [code, value] of Object.entries(extension[table])) {
      const left = [value].flat().filter(kept);
      if (left.length) constructs[code] = Array.isArray(value) ? left : left[0];
    }
    copy[table] = constructs;
  }
  copies.set(key, copy);
  return copy;
}

// The mdast of `text`, read without the constructs it cannot hold (see
// above). Link definitions written by definitionsText that `text` holds
// besides `shown` (the rest of it) need none of them: a definition is read
// as a block, where none of them can start.
export function parseMarkdown(remark, text, shown = text) {
  const skipped = constructsNeeded(shown);
  // The plugins add their extensions when the processor is first frozen.
  const extensions = remark.freeze().data('micromarkExtensions');
  if (!skipped.length || !Array.isArray(extensions)) return remark.parse(text);
  const full = extensions.slice();
  extensions.splice(0, extensions.length, ...full.map((extension) => leanCopy(extension, skipped)));
  try {
    return remark.parse(text);
  } finally {
    extensions.splice(0, extensions.length, ...full);
  }
}

// Parses `markdown` into a doc. `groups` lists, for each top-level mdast node
// that produced editor nodes, the index of its first node, their count and
// its source range. With `origins` (a Map), block nodes are mapped to the
// mdast nodes they came from (offsets relative to their piece: pass
// `minChunk: Infinity` to get offsets into `markdown`). `definitions` are
// those of the whole document `markdown` is a piece of, as Markdown lines
// (see documentDefinitions); without them, the text's own apply. The
// definitions returned are the text's own. `definedAfter` is the length of
// the end of `markdown` that is such definitions (see parseMarkdown).
export function readMarkdown(markdown, { schema, remark, minChunk, origins = null, definitions: around, definedAfter = 0 }) {
  const state = createState(schema, origins);
  state.openNode(schema.topNodeType);
  const top = state.top();
  const groups = [];
  const definitions = { links: [], footnotes: [] };
  const starts = chunkStarts(markdown, minChunk);
  const pieces = splitAt(markdown, starts);
  // Pieces read apart each need every definition of the whole text.
  const context = around ?? (pieces.length > 1 ? definitionsOfPieces(pieces, remark) : '');
  for (let c = 0; c < pieces.length; c++) {
    // The parser skips a byte order mark without counting it in its offsets:
    // it is left out here, so the offsets stay those of the text and the
    // mark stays in the text before the first block.
    const mark = pieces[c].startsWith(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.length : 0;
    const piece = mark ? pieces[c].slice(mark) : pieces[c];
    const { text, shift } = withDefinitions(piece, context);
    const own = (node) => {
      const offset = node.position?.start?.offset;
      return offset === undefined || (offset >= shift && offset < shift + piece.length);
    };
    const shown = c === pieces.length - 1 && definedAfter ? piece.slice(0, Math.max(0, piece.length - definedAfter)) : piece;
    const tree = parseMarkdown(remark, text, shown);
    collectDefinitions(tree, definitions, own);
    remark.runSync(tree, text);
    for (const child of tree.children ?? []) if (own(child)) addChild(state, top, groups, child, starts[c] + mark - shift);
  }
  return { doc: state.build(), groups, definitions };
}

// A piece with the definitions of its document, a blank line apart so that
// neither runs into the other: after the piece, unless it ends inside a
// block that would take them in; then before it (such a piece is the
// document's last, and only the first can start with front matter).
function withDefinitions(piece, context) {
  if (!context) return { text: piece, shift: 0 };
  if (!endsOpen(piece) || frontMatterEnd(piece) > 0) return { text: `${piece}\n\n${context}\n`, shift: 0 };
  const before = `${context}\n\n`;
  return { text: before + piece, shift: before.length };
}

const BYTE_ORDER_MARK = '\uFEFF';

// The definitions of a document read in pieces, as Markdown lines: those of
// every piece that may hold one.
function definitionsOfPieces(pieces, remark) {
  const found = { links: [], footnotes: [] };
  for (const piece of pieces) if (mayDefine(piece)) collectDefinitions(parseMarkdown(remark, piece), found);
  return definitionsText(found);
}

// The definitions of a document that is read in pieces of at least
// `minChunk`, to read each of its pieces with (see readMarkdown); '' when it
// has none.
export function documentDefinitions(markdown, remark, minChunk) {
  if (!mayDefine(markdown)) return '';
  return definitionsOfPieces(splitAt(markdown, chunkStarts(markdown, minChunk)), remark);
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
      if (last.base !== base) last.base = undefined;
      return;
    }
  }
  // `base` turns the offsets of the group's mdast into offsets of `markdown`.
  groups.push({ first: before, size: after - before, start: start ?? 0, end: end ?? 0, base });
}

// Moves every source offset in `mdast` (and in the text nodes its pieces were
// cut from) by `delta`, each point once.
export function shiftOffsets(mdast, delta, seen) {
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

// Of `definitions` (Markdown lines, see definitionsText), those `text` can
// use, as Markdown lines ('' for none): a reference and a footnote name the
// label of their definition in brackets, so a definition whose label stands
// in brackets nowhere in the text does not change how it reads. A block read
// on its own with every definition of a note of thousands would cost as much
// as reading them all, for each block.
export function definitionsUsedIn(text, definitions, remark) {
  if (!definitions) return '';
  const labels = definitionLabels(definitions, remark);
  if (!labels) return definitions;
  const used = new Set();
  BRACKETED.lastIndex = 0;
  for (let m = BRACKETED.exec(text); m; m = BRACKETED.exec(text)) {
    for (const key of labelKeys(m[1])) {
      const index = labels.index.get(key);
      if (index !== undefined) used.add(index);
    }
  }
  // (In the order they stand in.)
  return [...used].sort((a, b) => a - b).map((index) => labels.lines[index]).join('\n');
}

// Text in brackets, none inside (a label holds none unescaped).
const BRACKETED = /\[((?:[^[\]\\]|\\[\s\S])*)\]/g;

// The keys a label in brackets in a block's text can match: as written,
// and with the markers of the blocks around (quotes, indentation) taken
// from the start of its later lines.
function labelKeys(raw) {
  const key = (label) => normalizeIdentifier(label).toLowerCase();
  if (!/[\r\n]/.test(raw)) return [key(raw)];
  return [key(raw), key(raw.replace(/(?:\r\n|\n|\r)[ \t>]*/g, ' '))];
}

// The Markdown of each definition in `definitions` (`lines`) and the index
// of each under its key (`index`; a footnote's with "^" before it), the
// first of each label (the one that counts); null when the text cannot be
// taken apart so.
let lastLabels = { definitions: null, labels: null };
function definitionLabels(definitions, remark) {
  if (lastLabels.definitions === definitions) return lastLabels.labels;
  let labels = { index: new Map(), lines: [] };
  for (const node of parseMarkdown(remark, definitions, '').children ?? []) {
    const start = node.position?.start?.offset;
    const end = node.position?.end?.offset;
    if ((node.type !== 'definition' && node.type !== 'footnoteDefinition') || start === undefined || end === undefined) {
      labels = null;
      break;
    }
    const key = (node.type === 'footnoteDefinition' ? '^' : '') + node.identifier;
    if (!labels.index.has(key)) labels.index.set(key, labels.lines.push(definitions.slice(start, end)) - 1);
  }
  lastLabels = { definitions, labels };
  return labels;
}

// The link definitions in a stretch of Markdown.
export function definitionsIn(text, remark) {
  const found = { links: [], footnotes: [] };
  collectDefinitions(parseMarkdown(remark, text), found);
  return { links: found.links, footnotes: [] };
}
