// Maps the content of a textblock back to the Markdown it was read from, so
// that typing inside a run of text changes only those bytes of the source and
// everything around it (nested emphasis, reference links, entities, escapes)
// stays as it was written.
import { decodeString } from 'micromark-util-decode-string';
import { Mark } from '@milkdown/kit/prose/model';
import { continuationPrefix } from './source-text.js';
import { unescapeWikiLinks } from './writer.js';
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
// (`offsets.table[offsets.base + i]`; null where unknown); for each inline atom (`atom: true`) its position in
// the content and its source range. Text that a transform cut out of a longer text node
// (autolink literals) has no position of its own; it is lined up from where
// the text before it ended. Null when the mdast does not account for the
// content exactly.
function inlineRuns(mdast, node, source) {
  const runs = [];
  const limit = mdast.position?.end?.offset ?? source.length;
  let pos = 0;
  let cursor = mdast.type === 'paragraph' ? mdast.position?.start?.offset : undefined;
  const walk = (parent, reference) => {
    for (const child of parent.children ?? []) {
      const start = child.position?.start?.offset;
      const end = child.position?.end?.offset;
      if (child.type === 'text' || child.type === 'inlineCode') {
        const code = child.type === 'inlineCode';
        const offsets = offsetsOf(child, source, start, cursor, limit, code);
        runs.push({ from: pos, to: pos + child.value.length, offsets, code, reference });
        pos += child.value.length;
        cursor = end ?? (offsets ? offsets.table[offsets.base + child.value.length] : undefined);
      } else if (child.children && ['emphasis', 'strong', 'delete', 'link'].includes(child.type)) {
        const written = child.data?.referenceType;
        if (!walk(child, written === 'shortcut' || written === 'collapsed' ? child : reference)) return false;
        if (end !== undefined) cursor = end;
      } else if (child.children) {
        return false;
      } else {
        // an inline atom: break, raw HTML, image, math, wiki link, footnote reference
        runs.push({ from: pos, to: pos + 1, atom: true, start, end });
        pos += 1;
        cursor = end;
      }
    }
    return true;
  };
  if (!walk(mdast, null) || pos !== node.content.size) return null;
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

// Where the text at content position `pos` of a textblock (read from
// `mdast`) stands in `source`, when that place lies in text with no mark, or
// at the edge of such text: the place a block can be cut in two, each part
// reading as its part of the content. Null elsewhere (inside emphasis, a
// link, code or a character reference).
export function plainTextOffset(node, mdast, source, pos) {
  const runs = inlineRuns(mdast, node, source);
  for (const run of runs ?? []) {
    if (run.atom || run.code || !run.offsets || pos < run.from || pos > run.to || run.from === run.to) continue;
    if (marksAt(node, run.from)?.length !== 0) continue;
    const offset = run.offsets.table[run.offsets.base + pos - run.from];
    if (offset >= 0) return offset;
  }
  return null;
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
// syntax there are escaped. `strict` escapes every ASCII punctuation mark.
// [[Wiki links]] stay unescaped, as the serializer writes them.
export function escapeText(text, after, { strict = false, inTable = false } = {}) {
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    const rest = text.slice(i) + after;
    let escape = strict ? ASCII_PUNCTUATION.test(c) : /[\\`*_[\]<~$]/.test(c);
    if (!escape && c === '|') escape = inTable;
    if (!escape && c === '!') escape = rest[1] === '[';
    if (!escape && c === '&') {
      REFERENCE.lastIndex = 0;
      escape = REFERENCE.test(rest);
    }
    out += escape ? `\\${c}` : c;
  }
  return unescapeWikiLinks(out);
}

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

// The changed range of two versions of a textblock's content, as
// { start, endOld, endNew }, or null when they are the same.
function changedRange(oldNode, newNode) {
  const start = oldNode.content.findDiffStart(newNode.content);
  if (start == null) return null;
  let { a: endOld, b: endNew } = oldNode.content.findDiffEnd(newNode.content);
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
export function changedRanges(oldNode, newNode) {
  const range = changedRange(oldNode, newNode);
  if (!range) return [];
  const { start, endOld, endNew } = range;
  const hunks = diffSequences(tokens(oldNode.content.cut(start, endOld)), tokens(newNode.content.cut(start, endNew)), sameToken);
  if (!hunks) return [{ oldFrom: start, oldTo: endOld, newFrom: start, newTo: endNew }];
  return hunks.map((h) => ({ oldFrom: start + h.aStart, oldTo: start + h.aEnd, newFrom: start + h.bStart, newTo: start + h.bEnd }));
}

// The splices ({ from, to, text } on `source`) that turn the source of
// `oldNode` (read from `mdast`) into a source of `newNode`, when each change
// is text typed into or removed from a single run. Null otherwise.
// `writeInline(node)` writes one inline node on its own (without its marks).
export function spliceTextblock(oldNode, newNode, mdast, source, { eol, strict = false, inTable = false, writeInline = null }) {
  const changes = changedRanges(oldNode, newNode);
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
  for (const change of changes) {
    const atom = writeInline && spliceAtom(oldNode, newNode, runs, change, writeInline);
    if (atom) {
      splices.push(atom);
      continue;
    }
    const splice = spliceRun(oldNode, newNode, mdast, source, runs.filter((r) => !r.atom), change, { strict, inTable });
    if (!splice) return null;
    splices.push(splice.splice);
    if (splice.reference) references.add(splice.reference);
  }
  for (const link of references) {
    const reference = keepReference(link, source);
    if (!reference) return null;
    splices.push(reference);
  }
  return splices;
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
  let text = escapeText(inserted.text, source.slice(to, to + 40), { strict, inTable });
  // White space that starts a block's text is written as character references, or
  // the block would not start with it when read.
  if (oldFrom === 0) text = text.replace(/^[ \t]+/, (space) => space.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;'));
  // Where the typed text stands in the new block, and in which run of text of which
  // paragraph it went, for checking it on its own (see quiet-edit.js).
  const typed = { from: change.newFrom, to: change.newTo };
  return { splice: { from, to, text, typed, within }, reference: run?.reference };
}
