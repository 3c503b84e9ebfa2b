// Maps the content of a textblock back to the Markdown it was read from, so
// that typing inside a run of text changes only those bytes of the source and
// everything around it (nested emphasis, reference links, entities, escapes)
// stays as it was written.
import { decodeString } from 'micromark-util-decode-string';
import { parse, postprocess, preprocess } from 'micromark';
import { fromMarkdown } from 'mdast-util-from-markdown';
import { Mark, Fragment } from '@milkdown/kit/prose/model';
import { continuationPrefix } from './source-text.js';
import { unescapeWikiLinks, referenceKey, pictureKey } from './writer.js';
import { diffSequences } from './diff.js';

const ASCII_PUNCTUATION = /[!-/:-@[-`{-~]/;
const REFERENCE = /&(?:#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});/y;

// A table of source offsets, one per character of a text and one for its
// end. Typed, so that the table of a block of megabytes is one compact run of
// memory: an array that long would be kept as a dictionary, slow to fill
// and a burden to the garbage collector of the page.
const offsetTable = (length) => new Int32Array(length);

// Source offset of every index of `value` (and of its end) for a text node
// whose source is source[start, end): escapes and character references span
// several source characters, line endings are followed by the next line's
// container markers and indentation. Indices inside a multi-character
// decoding map to -1. Null when the two cannot be lined up.
export function alignText(value, source, start, end) {
  const offsets = offsetTable(value.length + 1);
  let i = 0;
  let j = start;
  while (i < value.length) {
    const c = value[i];
    if (j < end && source[j] === '\\' && j + 1 < end && ASCII_PUNCTUATION.test(source[j + 1]) && source[j + 1] === c) {
      offsets[i++] = j;
      j += 2;
      continue;
    }
    if (j < end && source[j] === '&') {
      REFERENCE.lastIndex = j;
      const m = REFERENCE.exec(source);
      const decoded = m && m.index + m[0].length <= end ? decodeString(m[0]) : null;
      if (decoded && decoded !== m[0] && value.startsWith(decoded, i)) {
        offsets[i] = j;
        for (let k = 1; k < decoded.length; k++) offsets[i + k] = -1;
        i += decoded.length;
        j += m[0].length;
        continue;
      }
    }
    if (c === '\n' || c === '\r') {
      const ending = c === '\r' && value[i + 1] === '\n' ? '\r\n' : c;
      let k = j;
      while (k < end && (source[k] === ' ' || source[k] === '\t')) k++;
      if (!source.startsWith(ending, k)) return null;
      offsets[i] = j;
      if (ending.length === 2) offsets[i + 1] = -1;
      k += ending.length;
      while (k < end && (source[k] === ' ' || source[k] === '\t' || source[k] === '>')) k++;
      i += ending.length;
      j = k;
      continue;
    }
    if (j >= end || source[j] !== c) return null;
    offsets[i++] = j++;
  }
  offsets[value.length] = j;
  return offsets;
}

// Inline code: the value is the text between the backtick fences with each
// line ending (and the next line's prefix) as one space, less one space on
// each side when both are there.
function alignCode(value, source, start, end) {
  let n = 0;
  while (source[start + n] === '`') n++;
  const inner = start + n;
  const close = end - n;
  let text = '';
  const at = [];
  for (let k = inner; k < close; k++) {
    const c = source[k];
    if (c !== '\n' && c !== '\r') {
      text += c;
      at.push(k);
      continue;
    }
    text += ' ';
    at.push(k);
    if (c === '\r' && source[k + 1] === '\n') k++;
    while (k + 1 < close && (source[k + 1] === ' ' || source[k + 1] === '\t' || source[k + 1] === '>')) k++;
  }
  at.push(close);
  let first = 0;
  if (text.length >= 2 && text[0] === ' ' && text[text.length - 1] === ' ' && /[^ ]/.test(text)) {
    first = 1;
    text = text.slice(1, -1);
  }
  return text === value ? at.slice(first, first + value.length + 1) : null;
}

// Code blocks and front matter: every line of the value is the end of one
// source line (container markers and indentation come before it).
function alignLines(value, source, start, end, firstLine) {
  const lines = value.split(/\r\n|\n|\r/);
  const offsets = offsetTable(value.length + 1);
  let lineAt = start;
  for (let skip = firstLine; skip > 0; skip--) {
    const next = nextLine(source, lineAt);
    if (next < 0) return null;
    lineAt = next;
  }
  let i = 0;
  for (let l = 0; l < lines.length; l++) {
    const line = lines[l];
    let lineEnd = lineAt;
    while (lineEnd < source.length && source[lineEnd] !== '\n' && source[lineEnd] !== '\r') lineEnd++;
    const at = lineEnd - line.length;
    if (at < lineAt || source.slice(at, lineEnd) !== line || lineEnd > end + 1) return null;
    for (let k = 0; k < line.length; k++) offsets[i + k] = at + k;
    i += line.length;
    if (l === lines.length - 1) {
      offsets[i] = lineEnd;
      break;
    }
    const ending = value[i] === '\r' && value[i + 1] === '\n' ? 2 : 1;
    offsets[i] = lineEnd;
    if (ending === 2) offsets[i + 1] = -1;
    i += ending;
    lineAt = nextLine(source, lineEnd);
    if (lineAt < 0) return null;
  }
  return offsets;
}

function nextLine(source, offset) {
  const m = /\r\n|\n|\r/g;
  m.lastIndex = offset;
  const found = m.exec(source);
  return found ? found.index + found[0].length : -1;
}

// The runs of a textblock's content: for each text leaf its range in the
// editor node's content and the source offset of each of its characters
// (`offsets.table[offsets.base + i]`; null where unknown); for each inline
// atom (`atom: true`) its position in the content and its source range (see
// inlineTree). Null when the mdast does not account for the content exactly.
function inlineRuns(mdast, node, source) {
  const tree = inlineTree(mdast, node, source);
  if (!tree) return null;
  const runs = [];
  // (The text of a link written as its bare address is that address: nothing is spliced into it.)
  const flatten = (items, bare) => {
    for (const item of items) {
      if (item.kind === 'span') flatten(item.items, bare || item.bare);
      else if (item.kind === 'atom') runs.push({ from: item.cFrom, to: item.cTo, atom: true, start: item.sFrom, end: item.sTo });
      else if (!bare) runs.push({ from: item.cFrom, to: item.cTo, offsets: item.offsets, code: item.kind === 'code', reference: item.reference });
    }
  };
  flatten(tree, false);
  return runs;
}

// Each text node is lined up with its source once, and kept with its mdast
// (which a long block keeps for all its saves): the pieces of one text node
// share the alignment of the whole, which aligned again for each piece would
// cost a paragraph of many lines its length times its number of lines.
const alignments = new WeakMap();

function aligned(node, source, align) {
  const kept = alignments.get(node);
  if (kept?.source === source) return kept.table;
  const p = node.position;
  const table = p?.start?.offset === undefined ? null : align(node.value, source, p.start.offset, p.end.offset);
  alignments.set(node, { source, table });
  return table;
}

// Where the offsets of a text node's characters are: in `table` from `base`
// on (a piece of a longer text node is looked up in the whole one's table).
function offsetsOf(child, source, start, cursor, limit, code) {
  if (child.data?.cutFrom) {
    const table = aligned(child.data.cutFrom, source, alignText);
    return table && { table, base: child.data.cutAt };
  }
  const table = start !== undefined ? aligned(child, source, code ? alignCode : alignText)
    : cursor !== undefined && !code ? alignText(child.value, source, cursor, limit) : null;
  return table && { table, base: 0 };
}

// Where a textblock (read from `mdast`) can be cut in two at or next to
// content position `pos`, moving to `side` (-1 or 1) out of spans, atoms and
// character references: { pos, offset } in its content and in `source`, each
// part of the source then reading as its part of the content; null where
// the mdast does not account for the content.
export function blockCut(node, mdast, source, pos, side) {
  const tree = inlineTree(mdast, node, source);
  return tree ? cutAmong(tree, pos, side) : null;
}

// A reference written as `[text]` or `[text][]` takes its label from its
// text; once the text changes it names its definition explicitly.
function keepReference(link, source) {
  const end = link.position?.end?.offset;
  if (end === undefined || link.data?.label == null) return null;
  const label = `[${link.data.label}]`;
  if (link.data.referenceType === 'collapsed') return source.slice(end - 2, end) === '[]' ? { from: end - 2, to: end, text: label } : null;
  return { from: end, to: end, text: label };
}

// Text typed into a run of plain text: characters that could start Markdown
// syntax there are escaped, and so are the ":", "." and "@" that would make
// an address or an e-mail address of it a link (as the serializer escapes
// them). `strict` escapes every ASCII punctuation mark. [[Wiki links]] stay
// unescaped, as the serializer writes them. `before` and `after` are the
// source around it.
export function escapeText(text, after, { strict = false, inTable = false, before = '' } = {}) {
  // Each character is judged by its neighbours in the source as it will read: looked up by
  // index, so a pasted paragraph of megabytes is escaped in one pass.
  const source = before + text + after;
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    const at = before.length + i;
    let escape = strict ? ASCII_PUNCTUATION.test(c) : /[\\`*_[\]<~$]/.test(c);
    if (!escape && c === '|') escape = inTable;
    if (!escape && c === '!') escape = source[at + 1] === '[';
    if (!escape && c === '&') {
      REFERENCE.lastIndex = at;
      escape = REFERENCE.test(source);
    }
    if (!escape && LINK_PUNCTUATION[c]) escape = LINK_PUNCTUATION[c](source, at);
    out += escape ? `\\${c}` : c;
  }
  return unescapeWikiLinks(out);
}

// Where ":", "." and "@" at `at` of `source` would make literal text a link (GFM autolink
// literals).
const LINK_PUNCTUATION = {
  ':': (source, at) => /[ps]/i.test(source[at - 1] ?? '') && source[at + 1] === '/',
  '.': (source, at) => at >= 3 && source.slice(at - 3, at).toLowerCase() === 'www',
  '@': (source, at) => /[+\-.\w]/.test(source[at - 1] ?? '') && /[-.\w]/.test(source[at + 1] ?? ''),
};

function textOf(fragment) {
  let text = '';
  let marks = null;
  let ok = true;
  fragment.forEach((child) => {
    if (!child.isText) ok = false;
    else if (marks && !sameMarks(marks, child.marks)) ok = false;
    else {
      marks = child.marks;
      text += child.text;
    }
  });
  return ok ? { text, marks: marks ?? [] } : null;
}

function sameMarks(a, b) {
  return a.length === b.length && a.every((m, i) => m.eq(b[i]));
}

function marksAt(node, pos) {
  const { node: child } = node.childAfter(pos);
  return child?.isText ? child.marks : null;
}

// The changed range of two fragments, as { start, endOld, endNew }, or null
// when they are the same.
function changedRange(oldContent, newContent) {
  const start = oldContent.findDiffStart(newContent);
  if (start == null) return null;
  let { a: endOld, b: endNew } = oldContent.findDiffEnd(newContent);
  const overlap = start - Math.min(endOld, endNew);
  if (overlap > 0) {
    endOld += overlap;
    endNew += overlap;
  }
  return { start, endOld, endNew };
}

// One element per position of inline content: a character with its marks,
// or an inline node.
function tokens(fragment) {
  const out = [];
  fragment.forEach((node) => {
    if (node.isText) for (const ch of node.text) for (let k = 0; k < ch.length; k++) out.push({ ch: ch[k], marks: node.marks });
    else out.push({ node });
  });
  return out;
}

const sameToken = (a, b) => (a.node ? !!b.node && a.node.eq(b.node) : !b.node && a.ch === b.ch && sameMarks(a.marks, b.marks));

// The separate changes between two versions of a textblock's content, as
// { oldFrom, oldTo, newFrom, newTo } content offsets ([] when the same).
// With `within` ({ oldFrom, oldTo, newFrom, newTo }), between those stretches
// of the two only.
export function changedRanges(oldNode, newNode, within = null) {
  const w = within ?? { oldFrom: 0, oldTo: oldNode.content.size, newFrom: 0, newTo: newNode.content.size };
  if (w.oldFrom === w.oldTo && w.newFrom === w.newTo) return [];
  // Text only put in or only taken away is that change.
  if (w.oldFrom === w.oldTo || w.newFrom === w.newTo) return [w];
  const oldContent = oldNode.content.cut(w.oldFrom, w.oldTo);
  const newContent = newNode.content.cut(w.newFrom, w.newTo);
  const range = changedRange(oldContent, newContent);
  if (!range) return [];
  const { start, endOld, endNew } = range;
  const oldCut = oldContent.cut(start, endOld);
  const newCut = newContent.cut(start, endNew);
  const at = (h) => ({ oldFrom: w.oldFrom + start + h.aStart, oldTo: w.oldFrom + start + h.aEnd, newFrom: w.newFrom + start + h.bStart, newTo: w.newFrom + start + h.bEnd });
  const whole = [at({ aStart: 0, aEnd: endOld - start, bStart: 0, bEnd: endNew - start })];
  // (Text whose marks all changed, as Bold over all of it changes them, shares no
  // element with what it was: it is one change, found without comparing every
  // element with every other.)
  if (!sharesMarks(oldCut, newCut)) return whole;
  const hunks = diffSequences(tokens(oldCut), tokens(newCut), sameToken);
  return hunks ? hunks.map(at) : whole;
}

// Whether an element of `a` could be one of `b`: unless both are text only,
// and no text of one has the marks of a text of the other.
function sharesMarks(a, b) {
  const marks = [];
  let text = true;
  a.forEach((node) => {
    text &&= node.isText;
    if (!marks.some((set) => sameMarks(set, node.marks))) marks.push(node.marks);
  });
  b.forEach((node) => {
    text &&= node.isText;
  });
  if (!text) return true;
  let shared = false;
  b.forEach((node) => {
    shared ||= marks.some((set) => sameMarks(set, node.marks));
  });
  return shared;
}

// The splices ({ from, to, text } on `source`) that turn the source of
// `oldNode` (read from `mdast`) into a source of `newNode`. Text typed into
// or removed from a single run is spliced in as typed; any other change is
// written anew in the span it lies in (see spliceWritten). Null when a change
// cannot be placed. `changes` are those of changedRanges, found by the caller;
// `writeInline(node)` writes one inline node on its own (without its marks),
// `writeFragment(fragment, context, at)` a stretch of inline content (see
// MarkdownWriter.writeInline) that starts at `at` of newNode's content (null
// inside a span).
export function spliceTextblock(oldNode, newNode, mdast, source, { eol, strict = false, inTable = false, writeInline = null, writeFragment = null, changes = changedRanges(oldNode, newNode), references: known = null }) {
  if (!changes.length) return [];
  const splices = [];
  if (oldNode.type.spec.code) {
    const pos = mdast.position;
    const firstLine = /^(`{3,}|~{3,}|-{3,})/.test(source.slice(pos.start.offset)) ? 1 : 0;
    const offsets = aligned(mdast, source, (value, text, start, end) => alignLines(value ?? '', text, start, end, firstLine));
    if (!offsets || offsets.length !== oldNode.content.size + 1) return null;
    let prefix = continuationPrefix(source, pos.start.offset);
    if (firstLine === 0) prefix += '    ';
    for (const change of changes) {
      const inserted = textOf(newNode.content.cut(change.newFrom, change.newTo));
      const from = offsets[change.oldFrom];
      const to = offsets[change.oldTo];
      if (!inserted || from < 0 || to < 0) return null;
      splices.push({ from, to, text: inserted.text.replace(/\r\n|\n|\r/g, eol + prefix), code: mdast });
    }
    return splices;
  }
  const runs = inlineRuns(mdast, oldNode, source);
  if (!runs) return null;
  const references = new Set();
  const written = [];
  for (const change of changes) {
    const atom = writeInline && spliceAtom(oldNode, newNode, runs, change, writeInline);
    if (atom) {
      splices.push(atom);
      continue;
    }
    const splice = spliceRun(oldNode, newNode, mdast, source, runs.filter((r) => !r.atom), change, { strict, inTable });
    if (splice) {
      splices.push(splice.splice);
      if (splice.reference) references.add(splice.reference);
    } else if (writeFragment) written.push(change);
    else return null;
  }
  if (written.length) {
    const tree = inlineTree(mdast, oldNode, source);
    const places = tree && placed(tree, written, oldNode, newNode);
    if (!places) return null;
    // A link written anew keeps the reference a link to its address was written with in the block
    // (or in the blocks it was put together from, `references`).
    const linkReferences = referencesIn(tree, source);
    known?.forEach((reference, key) => { if (!linkReferences.has(key)) linkReferences.set(key, reference); });
    for (const place of places) {
      const splice = spliceWritten(oldNode, newNode, mdast, source, place, { eol, inTable, writeFragment, references: linkReferences });
      if (!splice) return null;
      splices.push(splice.splice);
      if (splice.reference) references.add(splice.reference);
    }
  }
  for (const link of references) {
    const reference = keepReference(link, source);
    if (!reference) return null;
    splices.push(reference);
  }
  return splices;
}

const SPANS = ['emphasis', 'strong', 'delete', 'link'];
// The editor's mark each span is read as.
const SPAN_MARKS = { emphasis: 'emphasis', strong: 'strong', delete: 'strike_through', link: 'link' };

// The inline content of a textblock as read from `mdast`: one item per text,
// code, atom and span (emphasis, strong text, struck text, link), each with
// its range in the content (cFrom, cTo) and in the source (sFrom, sTo), a
// text's offsets (see offsetsOf), a span's items; null when the mdast does
// not account for the content exactly. Text that a transform cut out of a
// longer text node (autolink literals) has no position of its own; it is
// lined up from where the text before it ended.
function inlineTree(mdast, node, source) {
  const limit = mdast.position?.end?.offset ?? source.length;
  let pos = 0;
  let cursor = mdast.type === 'paragraph' ? mdast.position?.start?.offset : undefined;
  const walk = (parent, reference) => {
    const items = [];
    for (const child of parent.children ?? []) {
      const start = child.position?.start?.offset;
      const end = child.position?.end?.offset;
      if (child.type === 'text' || child.type === 'inlineCode') {
        const code = child.type === 'inlineCode';
        const offsets = offsetsOf(child, source, start, cursor, limit, code);
        const from = pos;
        pos += child.value.length;
        const sFrom = offsets ? offsets.table[offsets.base] : start;
        const sTo = offsets ? offsets.table[offsets.base + child.value.length] : end;
        items.push({ kind: code ? 'code' : 'text', cFrom: from, cTo: pos, sFrom: code ? start : sFrom, sTo: code ? end : sTo, offsets, reference });
        cursor = end ?? sTo;
      } else if (child.children && SPANS.includes(child.type)) {
        const from = pos;
        const written = child.data?.referenceType;
        const own = written === 'shortcut' || written === 'collapsed' ? child : reference;
        const kids = walk(child, own);
        if (!kids) return null;
        // A link written as its bare address has no text apart from it to write into.
        const bare = child.type === 'link' && start !== undefined && source[start] !== '[';
        items.push({ kind: 'span', cFrom: from, cTo: pos, sFrom: start, sTo: end, items: kids, reference: own, type: child.type, bare, node: child });
        if (end !== undefined) cursor = end;
      } else if (child.children) {
        return null;
      } else {
        items.push({ kind: 'atom', cFrom: pos, cTo: pos + 1, sFrom: start, sTo: end, node: child });
        pos += 1;
        cursor = end;
      }
    }
    return items;
  };
  const items = walk(mdast, null);
  return items && pos === node.content.size ? items : null;
}

// Where the content at `pos` can be cut among `items` (the children of one
// span, or of the block), moving left (side -1) or right (side 1) out of
// what cannot be cut: { pos, offset } in the content and the source, or null.
function cutAmong(items, pos, side) {
  if (!items.length) return null;
  if (pos <= items[0].cFrom) return items[0].sFrom === undefined ? null : { pos: items[0].cFrom, offset: items[0].sFrom };
  const last = items[items.length - 1];
  if (pos >= last.cTo) return last.sTo === undefined ? null : { pos: last.cTo, offset: last.sTo };
  const k = items.findIndex((item) => pos < item.cTo);
  const item = items[k];
  if (pos === item.cFrom) {
    const offset = item.sFrom ?? items[k - 1]?.sTo;
    return offset === undefined ? null : { pos, offset };
  }
  if (item.kind === 'text' && item.offsets) {
    const { table, base } = item.offsets;
    for (let p = pos; p > item.cFrom && p < item.cTo; p += side) {
      const offset = table[base + p - item.cFrom];
      if (offset >= 0) return { pos: p, offset };
    }
  }
  const edge = side < 0 ? item.cFrom : item.cTo;
  const offset = side < 0 ? item.sFrom : item.sTo;
  return offset === undefined ? null : { pos: edge, offset };
}

// The span among `items` holding all of [from, to) in its text, if any.
function spanAround(items, from, to) {
  return items.find((item) => item.kind === 'span' && item.cFrom <= from && to <= item.cTo);
}

// Where a change is written anew: the deepest span that holds it (or the
// block) and the cuts at its edges, widened out of what cannot be cut.
function placeOf(tree, change, newNode, oldNode) {
  let items = tree;
  const path = [];
  let marks = [];
  for (;;) {
    const span = spanAround(items, change.oldFrom, change.oldTo);
    if (!span || span.bare) break;
    // Emptied whole, a span goes with its delimiters.
    if (change.oldFrom === span.cFrom && change.oldTo === span.cTo && change.newFrom === change.newTo) break;
    // (Only the span's own mark is written by its delimiters: a mark all its text has besides, code say, is written inside.)
    const own = commonMarks(oldNode, span.cFrom, span.cTo).filter((mark) => mark.type.name === SPAN_MARKS[span.type]);
    if (!own.length || !everyHas(newNode, change.newFrom, change.newTo, own)) break;
    path.push(span);
    items = span.items;
    marks = [...marks, ...own];
  }
  const left = cutAmong(items, change.oldFrom, -1);
  let right = cutAmong(items, change.oldTo, 1);
  // White space a change leaves at the start of a block is written with it
  // (as character references, see spliceWritten): left in the source there,
  // it would be no part of the text.
  while (right && left?.pos === 0 && !path.length && right.pos < oldNode.content.size && /^[ \t]$/.test(oldNode.textBetween(right.pos, right.pos + 1))) {
    right = cutAmong(items, right.pos + 1, 1);
  }
  if (!left || !right) return null;
  const newFrom = change.newFrom - (change.oldFrom - left.pos);
  const newTo = change.newTo + (right.pos - change.oldTo);
  if (newFrom < 0 || newTo > newNode.content.size || newFrom > newTo) return null;
  return { path, marks, left, right, oldFrom: left.pos, oldTo: right.pos, newFrom, newTo };
}

// The links and pictures among `items` (at any depth) read from `source`,
// as the writer's `references` (see MarkdownWriter.writeInline).
function referencesIn(items, source, into = new Map()) {
  for (const item of items) {
    const { node } = item;
    if (item.kind === 'atom' && node?.type === 'image') keepSpelling(into, node, source);
    if (item.kind !== 'span') continue;
    if (item.type === 'link') keepSpelling(into, node, source);
    referencesIn(item.items, source, into);
  }
  return into;
}

// Puts into the writer's `references` how link or picture `node` (read from
// `source`) gives its address and title, unless one to the same is there:
// the reference it was written with, or else the parentheses after its text
// as written (see resourceOf), found when the writer asks.
export function keepSpelling(into, node, source) {
  const key = (node.type === 'link' ? referenceKey : pictureKey)(node.url, node.title);
  if (into.has(key)) return;
  if (node.data?.referenceType && node.data.label != null) into.set(key, { label: node.data.label, referenceType: node.data.referenceType });
  else if (node.position?.end?.offset !== undefined) {
    let resource;
    into.set(key, { resource: () => (resource === undefined ? (resource = resourceOf(node, source)) : resource) });
  }
}

// The parentheses that give link or picture `node` its address and title in
// `source` ("(<a&b> 't')"), when they stand on one line and read alone as
// that address and title; null otherwise. (The writer spells an address
// anew: "&" before a letter, for one, is escaped.)
function resourceOf(node, source) {
  const start = node.position?.start?.offset;
  const end = node.position?.end?.offset;
  if (start === undefined || end === undefined || source[end - 1] !== ')') return null;
  const text = source.slice(start, end);
  let from = -1;
  for (const [kind, token] of postprocess(parse().document().write(preprocess()(text, undefined, true)))) {
    if (kind === 'enter' && token.type === 'resource' && token.end.offset === text.length) from = token.start.offset;
  }
  const resource = from < 0 ? '' : text.slice(from);
  if (!resource || /[\r\n]/.test(resource)) return null;
  const link = fromMarkdown(`[x]${resource}`).children[0]?.children?.[0];
  return link?.type === 'link' && link.url === node.url && (link.title ?? null) === (node.title ?? null) ? resource : null;
}

// The changes to write anew, each widened to where it can be cut (see
// placeOf), those that then meet made one, with their places; null when one
// cannot be placed.
function placed(tree, changes, oldNode, newNode) {
  let list = [...changes].sort((a, b) => a.oldFrom - b.oldFrom).map((change) => besideBreaks(change, newNode));
  for (;;) {
    const places = list.map((change) => placeOf(tree, change, newNode, oldNode));
    if (places.some((place) => !place)) return null;
    const merged = [];
    let met = false;
    places.forEach((place, k) => {
      const before = list[k].newFrom - list[k].oldFrom;
      const after = list[k].newTo - list[k].oldTo;
      const last = merged[merged.length - 1];
      if (last && place.oldFrom < last.oldTo) {
        met = true;
        if (place.oldTo >= last.oldTo) {
          last.oldTo = place.oldTo;
          last.after = after;
        }
      } else merged.push({ oldFrom: place.oldFrom, oldTo: place.oldTo, before, after, place });
    });
    if (!met) return merged.map((m) => m.place);
    list = merged.map((m) => ({ oldFrom: m.oldFrom, oldTo: m.oldTo, newFrom: m.oldFrom + m.before, newTo: m.oldTo + m.after }));
  }
}

// A change that ends with a line break, or starts with one, takes in the
// text beside that break up to a character that is not white space: a break
// at the edge of what is written on its own is no break (the writer drops
// it), and white space written apart from it would be taken off its line.
function besideBreaks(change, node) {
  const at = (pos) => node.content.cut(pos, pos + 1).firstChild;
  const isBreak = (pos) => pos >= 0 && pos < node.content.size && at(pos)?.type.name === 'hardbreak';
  const isSpace = (pos) => pos >= 0 && pos < node.content.size && /^[ \t]$/.test(node.textBetween(pos, pos + 1));
  const out = { ...change };
  if (out.newTo > out.newFrom && isBreak(out.newTo - 1)) {
    while (isSpace(out.newTo)) {
      out.newTo++;
      out.oldTo++;
    }
    if (out.newTo < node.content.size) {
      out.newTo++;
      out.oldTo++;
    }
  }
  if (out.newTo > out.newFrom && isBreak(out.newFrom)) {
    while (isSpace(out.newFrom - 1)) {
      out.newFrom--;
      out.oldFrom--;
    }
    if (out.newFrom > 0) {
      out.newFrom--;
      out.oldFrom--;
    }
  }
  return out;
}

// The marks every inline node of oldNode's content [from, to) has.
function commonMarks(node, from, to) {
  let marks = null;
  node.content.nodesBetween(from, to, (child) => {
    marks = marks === null ? child.marks : marks.filter((m) => m.isInSet(child.marks));
    return false;
  });
  return marks ?? [];
}

function everyHas(node, from, to, marks) {
  let ok = true;
  node.content.nodesBetween(from, to, (child) => {
    ok &&= marks.every((m) => m.isInSet(child.marks));
    return false;
  });
  return ok;
}

// Only quote and list markers before a place on its line: there it starts the line's text.
const LINE_MARKERS = /^[ \t>]*(?:(?:[-+*]|\d{1,9}[.)])[ \t]+[ \t>]*)*$/;
const CONSTRUCTS = { emphasis: ['emphasis'], strong: ['strong'], delete: ['strikethrough'], link: ['link', 'label'] };

// A change written anew with the writer, inside the span that holds it, with
// the characters around it as it stands in the source (so it escapes what
// must be escaped there); lines after its first take the block's prefix.
function spliceWritten(oldNode, newNode, mdast, source, place, { eol, inTable, writeFragment, references }) {
  const fragment = newNode.content.cut(place.newFrom, place.newTo);
  let stripped = fragment;
  if (place.marks.length) {
    const nodes = [];
    fragment.forEach((child) => nodes.push(child.mark(place.marks.reduce((set, m) => m.removeFromSet(set), child.marks))));
    stripped = Fragment.fromArray(nodes);
  }
  const blockStart = mdast.position?.start?.offset ?? 0;
  const from = place.left.offset;
  const to = place.right.offset;
  const lineStart = source.slice(0, from).search(/[^\r\n]*$/);
  const atLineStart = LINE_MARKERS.test(source.slice(lineStart, from));
  // (Written for the new block, of whatever kind it now is.)
  const constructs = [inTable ? 'tableCell' : newNode.type.name === 'heading' ? 'headingAtx' : 'paragraph', 'phrasing', ...place.path.flatMap((span) => CONSTRUCTS[span.type] ?? [])];
  // (Where it is, when it stands in no span: the text in it that comes from elsewhere can be written as it was there.)
  const at = place.path.length ? null : place.newFrom;
  let text = stripped.size ? writeFragment(stripped, { constructs, before: atLineStart ? '\n' : source[from - 1], after: source[to] ?? '\n', references }, at) : '';
  if (text === null || (inTable && /[\r\n]/.test(text))) return null;
  if (place.oldFrom === 0 && !place.path.length) text = text.replace(/^[ \t]+/, (space) => space.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;'));
  text = text.replace(/\n/g, eol + continuationPrefix(source, blockStart));
  const reference = [...place.path].reverse().find((span) => span.reference)?.reference ?? null;
  return { splice: { from, to, text }, reference };
}

// An inline atom replaced by another one with the same marks (a wiki link
// with a new target, an image with a new source) is written over its own
// source.
function spliceAtom(oldNode, newNode, runs, change, writeInline) {
  if (change.oldTo - change.oldFrom !== 1 || change.newTo - change.newFrom !== 1) return null;
  const run = runs.find((r) => r.atom && r.from === change.oldFrom);
  const before = oldNode.content.cut(change.oldFrom, change.oldTo).firstChild;
  const after = newNode.content.cut(change.newFrom, change.newTo).firstChild;
  if (!run || run.start === undefined || run.end === undefined || !before || !after || after.isText || before.type !== after.type) return null;
  if (!Mark.sameSet(before.marks, after.marks)) return null;
  const text = writeInline(after);
  return text === null || /[\r\n]/.test(text) ? null : { from: run.start, to: run.end, text };
}

// The splice for one change inside a single run of text (or plain text
// typed before the first or after the last span).
function spliceRun(oldNode, newNode, mdast, source, runs, change, { strict, inTable }) {
  const { oldFrom, oldTo } = change;
  const inserted = textOf(newNode.content.cut(change.newFrom, change.newTo));
  const removed = textOf(oldNode.content.cut(oldFrom, oldTo));
  if (!inserted || !removed || /[\r\n]/.test(inserted.text)) return null;
  const fits = (run) => {
    if (run.from > oldFrom || run.to < oldTo) return false;
    if (inserted.text === '') return true;
    const marks = run.from === run.to ? null : marksAt(oldNode, run.from);
    return marks !== null && sameMarks(marks, inserted.marks);
  };
  const run = runs.find(fits);
  let from;
  let to;
  let within = null;
  if (run) {
    if (!run.offsets) return null;
    const { table, base } = run.offsets;
    from = table[base + oldFrom - run.from];
    to = table[base + oldTo - run.from];
    within = { table, base, from: run.from, to: run.to, removed: { from: oldFrom, to: oldTo }, paragraph: mdast, block: newNode };
  } else if (oldFrom === oldTo && inserted.marks.length === 0 && mdast.children?.length) {
    if (oldFrom === 0) from = mdast.children[0].position?.start?.offset;
    else if (oldFrom === oldNode.content.size) from = mdast.children[mdast.children.length - 1].position?.end?.offset;
    to = from;
  }
  if (from === undefined || to === undefined || from < 0 || to < 0) return null;
  if (run?.code) {
    if (/`/.test(inserted.text)) return null;
    return { splice: { from, to, text: inserted.text }, reference: run.reference };
  }
  let text = escapeText(inserted.text, source.slice(to, to + 40), { strict, inTable, before: source.slice(Math.max(0, from - 40), from) });
  // White space that starts a block's text is written as character references, or
  // the block would not start with it when read.
  if (oldFrom === 0) text = text.replace(/^[ \t]+/, (space) => space.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;'));
  // And so is white space that ends a line, or it would be taken off it.
  if (/^(?:\r\n|\n|\r)/.test(source.slice(to, to + 2))) text = text.replace(/[ \t]+$/, (space) => space.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;'));
  // Where the typed text stands in the new block, and in which run of text of which
  // paragraph it went, for checking it on its own (see quiet-edit.js).
  const typed = { from: change.newFrom, to: change.newTo };
  return { splice: { from, to, text, typed, within }, reference: run?.reference };
}
