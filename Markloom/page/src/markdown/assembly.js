// What an edited block on screen is written from: the loaded block it comes
// from, with the stretches of it left untouched (see provenance.js), or,
// for a paragraph or heading made of parts of several loaded blocks (two
// joined, a part split off, text pasted from another), a source put together
// from theirs: each part's own source cut where the part begins and ends, so
// the references, breaks and escapes in it keep their spelling. What lies
// between the parts is then written as an edit of that source.
import { Fragment } from '@milkdown/kit/prose/model';
import { spaceReferences } from './writer.js';

// Paragraphs and headings, whose text runs on from line to line.
const cuttable = (node) => node.isTextblock && !node.type.spec.code;

// The pieces of a textblock's content, in its content's positions (the
// records' too), each within its record's content.
function contentPieces(node, pieces) {
  const out = [];
  for (const p of pieces) {
    const len = p.to - p.from;
    const skip = Math.max(0, 1 - p.at, 1 - p.from);
    const keep = Math.min(len, node.content.size + 1 - p.at, p.record.node.content.size + 1 - p.from);
    if (skip < keep) out.push({ record: p.record, from: p.from - 1 + skip, to: p.from - 1 + keep, at: p.at - 1 + skip, marked: p.marked });
  }
  return out;
}

// Stretches ({ o, n, len }) of the pieces from `record` that are untouched
// copies (not marked), in order of both.
export function stretchesOf(pieces, record) {
  const out = [];
  let last = -1;
  for (const p of pieces) {
    if (p.record !== record || p.marked || p.from < last) continue;
    out.push({ o: p.from, n: p.at, len: p.to - p.from });
    last = p.to;
  }
  return out;
}

const assembled = new WeakMap();

// The base an edited top-level block is written from: { record, stretches },
// or null when it is written anew. `pieces` are the block's (see
// provenance.js); `blocks.cut(record, pos, side)` and
// `blocks.textStart(record)` tell where a loaded textblock's source can be cut.
export function baseFor(node, pieces, blocks) {
  if (!pieces.length) return null;
  if (cuttable(node)) {
    const parts = contentPieces(node, pieces);
    if (!parts.length) return null;
    const record = parts[0].record;
    if (parts.every((p) => p.record === record) && record.node.type === node.type && record.group.size === 1) {
      return { record, stretches: stretchesOf(pieces, record) };
    }
    if (!assembled.has(node)) assembled.set(node, assemble(node, parts, blocks));
    return assembled.get(node);
  }
  // A block of other blocks is written from the loaded block its start (or
  // else its first untouched stretch) comes from.
  const record = (pieces.find((p) => p.at === 0) ?? pieces[0]).record;
  if (record.node.type !== node.type || record.group.size !== 1) return null;
  return { record, stretches: stretchesOf(pieces, record) };
}

// A part's source as it is written in `node`: in a heading, which is one
// line, each line ending as its character reference (see asOneLine).
function oneLine(node, source) {
  return node.type.name === 'heading' ? asOneLine(source) : source;
}

// A source of text as one line (a heading's, a table cell's): each line
// ending as its character reference. (A hard break cannot stand in one:
// null.)
export function asOneLine(source) {
  if (!/[\r\n]/.test(source)) return source;
  if (/(?:\\| {2,}|\t)(?:\r\n|\n|\r)/.test(source)) return null;
  return source.replace(/(?:\r\n|\n|\r)[ \t]*/g, '&#10;');
}

const textOf = (part, from, to) => (part.node ?? part.record.node).textBetween(from, to);

const sameKind = (a, b) => a.type === b.type && (a.type.name !== 'heading' || a.attrs.level === b.attrs.level);

// Whether textblock `node` holds white space or a line break at content
// position `pos`: what no part of a line can start or end with.
function blank(node, pos) {
  const child = pos >= 0 && pos < node.content.size ? node.nodeAt(pos) : null;
  return child?.type.name === 'hardbreak' || /^[ \t]$/.test(node.textBetween(pos, pos + 1));
}

// A part of a textblock in a loaded list or quote (piece `p`, in content
// positions of the record's node): its text as written there, cut where it
// can be (see BlockRewriter.partSource), { node (the textblock), a, b (its
// content offsets), text, at }; null when none of it can be cut out.
function nestedPart(p, blocks, lineStart, last) {
  const { node: block } = p.record;
  if (p.from < 0 || p.to > block.content.size) return null;
  const $from = block.resolve(p.from);
  const textblock = $from.parent;
  if (!cuttable(textblock) || $from.depth === 0) return null;
  const start = $from.start();
  const space = (pos) => blank(textblock, pos);
  let from = p.from - start;
  let to = Math.min(p.to, start + textblock.content.size) - start;
  let source = from < to ? blocks.partSource?.(p.record, textblock, from, to) : null;
  // (Where it can be cut can lie beyond white space: it is cut again past that.)
  while (source && ((lineStart && space(source.from)) || (last && space(source.to - 1)))) {
    if (lineStart && space(source.from)) from = source.from + 1;
    if (last && space(source.to - 1)) to = source.to - 1;
    source = from < to ? blocks.partSource?.(p.record, textblock, from, to) : null;
  }
  if (!source || !source.text) return null;
  return { record: p.record, node: textblock, a: source.from, b: source.to, text: source.text, at: p.at + source.from - (p.from - start) };
}

// The source of `node`'s parts put together, as the record of a block that
// holds only them (null when none can be cut out).
function assemble(node, pieces, blocks) {
  const parts = [];
  // (Only the text of paragraphs and headings can be cut out, and only as it was written, its marks
  // unchanged: the rest is written as an edit. One in a list or a quote is cut out of its text there.)
  const cut = pieces.filter((p) => p.record.group.size === 1 && !p.marked && (cuttable(p.record.node) || !p.record.node.isTextblock));
  for (const p of cut) {
    const { record } = p;
    if (parts.length && p.at < parts[parts.length - 1].at + parts[parts.length - 1].b - parts[parts.length - 1].a) continue;
    // The text a block or a line starts or ends with is no white space:
    // read, a part cut there would lose it.
    const lineStart = !parts.length || /[\r\n]$/.test(parts[parts.length - 1].text ?? parts[parts.length - 1].record.group.text.slice(0, parts[parts.length - 1].sb));
    if (!cuttable(record.node)) {
      const part = nestedPart(p, blocks, lineStart, p === cut[cut.length - 1]);
      if (part) parts.push(part);
      continue;
    }
    const space = (pos) => blank(record.node, pos);
    const last = p === cut[cut.length - 1];
    // (Where a part can be cut can lie beyond white space: it is cut again past that.)
    let left = blocks.cut(record, p.from, 1);
    while (lineStart && left && left.pos < p.to && space(left.pos)) left = blocks.cut(record, left.pos + 1, 1);
    let right = blocks.cut(record, p.to, -1);
    while (last && right && right.pos > p.from && space(right.pos - 1)) right = blocks.cut(record, right.pos - 1, -1);
    if (!left || !right || left.pos >= right.pos || left.pos < p.from || right.pos > p.to) continue;
    parts.push({ record, a: left.pos, b: right.pos, sa: left.offset, sb: right.offset, at: p.at + left.pos - p.from });
  }
  if (!parts.length) return null;
  const first = parts[0];
  let text;
  if (!first.node && sameKind(first.record.node, node)) {
    const start = first.a === 0 ? 0 : blocks.textStart(first.record);
    if (start === null) return null;
    text = first.record.group.text.slice(0, start);
    if (first.a === 0) first.sa = start;
  } else if (node.type.name === 'paragraph') text = '';
  else if (node.type.name === 'heading') text = `${'#'.repeat(node.attrs.level)} `;
  else return null;
  const last = parts[parts.length - 1];
  if (!last.node && last.b === last.record.node.content.size && sameKind(last.record.node, node)) last.sb = last.record.group.text.length;
  const sources = parts.map((part) => oneLine(node, part.text ?? part.record.group.text.slice(part.sa, part.sb)));
  if (sources.includes(null)) return null;
  // (Where text written anew comes between two parts, white space that ends one before a line ending
  // that starts the next, or starts one after a line ending that ends the one before, ends or starts
  // no line on screen: it is left out of the part, to be written with what comes between.)
  for (let k = 1; k < parts.length; k++) {
    const before = parts[k - 1];
    const part = parts[k];
    if (part.at === before.at + before.b - before.a) continue;
    const trailing = /^(?:\r\n|\n|\r)/.test(sources[k]) ? /[ \t]+$/.exec(sources[k - 1])?.[0] : null;
    if (trailing && trailing.length < before.b - before.a && textOf(before, before.b - trailing.length, before.b) === trailing) {
      sources[k - 1] = sources[k - 1].slice(0, -trailing.length);
      before.b -= trailing.length;
    }
    const leading = /(?:\r\n|\n|\r)$/.test(sources[k - 1]) ? /^[ \t]+/.exec(sources[k])?.[0] : null;
    if (leading && leading.length < part.b - part.a && textOf(part, part.a, part.a + leading.length) === leading) {
      sources[k] = sources[k].slice(leading.length);
      part.a += leading.length;
      part.at += leading.length;
    }
  }
  let content = Fragment.empty;
  const stretches = [];
  for (const [k, part] of parts.entries()) {
    let source = sources[k];
    // (White space that comes to end or start a line where two parts meet is no part of it when read:
    // it is written as character references.)
    if (/^(?:\r\n|\n|\r)/.test(source)) text = text.replace(/[ \t]+$/, spaceReferences);
    if (/(?:\r\n|\n|\r)$/.test(text)) source = source.replace(/^[ \t]+/, spaceReferences);
    text += source;
    stretches.push({ o: 1 + content.size, n: 1 + part.at, len: part.b - part.a });
    content = content.append((part.node ?? part.record.node).content.cut(part.a, part.b));
  }
  // (A link written anew in it keeps the reference it was written with in any of the blocks it comes from.)
  const references = new Map();
  for (const loaded of new Set(pieces.map((p) => p.record))) blocks.references?.(loaded)?.forEach((reference, key) => references.set(key, reference));
  const record = { node: node.type.create(node.attrs, content), group: { text, tail: '', size: 1, last: false }, index: 0, references };
  return { record, stretches };
}
