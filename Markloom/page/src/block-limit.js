// Native code opens a note only while each of its blocks, written as Markdown,
// holds at most a given number of bytes (the page configuration's
// "longestBlockBytes"): a paragraph, heading or table row from the start of its
// first line to the end of its last, container markers included, a fenced code
// or math block with its fences; the addresses of links and pictures do not
// count. The page counts a block as its writer may write it (every character
// in UTF-8, the markers of its quotes and list items on every line, inline
// nodes and spans as their Markdown, and the escapes the writer may add: before
// every ASCII punctuation mark of new text; in text read from the file, before
// the marks it escapes wherever they stand and a few at each line's start, or
// the bytes it took in the file when that is more) and leaves out
// every change that would make a block longer than that and longer than it
// was, so whatever the app writes opens again. A block may also hold at most
// a given number of lines as written ("longestBlockLines"): the engine lays
// out every line on its own, at a cost of kilobytes however short it is, so
// changes that would make a block longer in lines than that are left out the
// same way. Undo and Redo, and changes made for native code (loading, a
// reload from disk), are never left out: they bring back text that was there.
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { isHistoryTransaction } from '@milkdown/kit/prose/history';
import { ReplaceStep } from '@milkdown/kit/prose/transform';
import { $prose } from '@milkdown/kit/utils';
import { changedStretch } from './changed-stretch.js';

const ASCII_PUNCTUATION = /[!-/:-@[-`{-~]/;

// How text may be written: the characters an escape may come before, and the
// escapes each line may take at its start. New text (typed, pasted) may be
// written with an escape before every punctuation mark; text read from the
// file keeps its bytes when written in place, and written anew takes escapes
// before these marks wherever they stand and before a list or heading marker
// at a line's start.
const NEW_TEXT = { escaped: ASCII_PUNCTUATION, lineStart: 0 };
const READ_TEXT = { escaped: /[*_`[\]~$<&\\|:@]/, lineStart: 2 };
// A space or tab at a line's edge is written as a character reference ("&#x20;").
const EDGE_REFERENCE = 5;

export function utf8Bytes(text) {
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c < 0xdc00) {
      bytes += 4;
      i++;
    } else bytes += 3;
  }
  return bytes;
}

// Prose as written (`writing` is NEW_TEXT or READ_TEXT), each line ending of
// `line` bytes with the next line's markers.
function proseBytes(text, line, writing) {
  let bytes = utf8Bytes(text);
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 10) bytes += line + writing.lineStart - 1;
    else if (c < 0x80 && writing.escaped.test(text[i])) bytes += 1;
  }
  return bytes;
}

// Code as written: its characters, each line ending as written.
function codeBytes(text, line) {
  return utf8Bytes(text) + lineEndings(text) * (line - 1);
}

function lineEndings(text) {
  let endings = 0;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) endings++;
  return endings;
}

// The lines an inline node or a slice of inline content ends as written.
function inlineLineEndings(node) {
  if (node.isText) return lineEndings(node.text);
  return node.type.name === 'hardbreak' ? 1 : lineEndings(node.attrs.value ?? '');
}

function fragmentLineEndings(fragment) {
  let endings = 0;
  fragment.forEach((child) => { endings += inlineLineEndings(child); });
  return endings;
}

// The lines a textblock or math block is written in: one, one more for each
// line ending of its text and each hard break, and two for the fences of code
// and math.
function blockLines(node) {
  if (node.type.name === 'math_block') return 3 + lineEndings(node.attrs.value ?? '');
  return (node.type.spec.code ? 3 : 1) + fragmentLineEndings(node.content);
}

function longestRun(text, char) {
  let longest = 0;
  let run = 0;
  for (let i = 0; i < text.length; i++) {
    run = text[i] === char ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  return longest;
}

// What a span adds around the text it marks.
function markBytes(mark, text) {
  switch (mark.type.name) {
    case 'emphasis': return 2;
    case 'strong':
    case 'strike_through': return 4;
    case 'inlineCode': return 2 * (longestRun(text, '`') + 2);
    case 'link': return '[]()'.length + (mark.attrs.title ? utf8Bytes(mark.attrs.title) + ' ""'.length : 0);
    default: return 0;
  }
}

// An inline node other than text, as written, its address left out.
function inlineBytes(node, line, writing) {
  const { attrs } = node;
  switch (node.type.name) {
    case 'hardbreak': return (attrs.isInline ? line : 1 + line) + writing.lineStart;
    case 'image': return '![]()'.length + proseBytes(attrs.alt ?? '', line, writing) + (attrs.title ? proseBytes(attrs.title, line, writing) + ' ""'.length : 0);
    case 'math_inline': return 2 * (longestRun(attrs.value ?? '', '$') + 1) + codeBytes(attrs.value ?? '', line);
    case 'html': return codeBytes(attrs.value ?? '', line);
    case 'footnote_reference': return '[^]'.length + utf8Bytes(attrs.label ?? '');
    case 'wiki_link':
    case 'wiki_embed': return '![[|]]'.length + utf8Bytes(attrs.target ?? '') + utf8Bytes(attrs.alias ?? '');
    default: return proseBytes(node.textContent, line, writing) + 8;
  }
}

// The inline content of a textblock (or a slice of it) as written, a space
// or tab at its `edges` (those of the block by default) as a reference.
function inlineContentBytes(fragment, line, code, writing, edges = { start: true, end: true }) {
  if (code) {
    let bytes = 0;
    fragment.forEach((child) => { bytes += child.isText ? codeBytes(child.text, line) : inlineBytes(child, line, writing); });
    return bytes;
  }
  let bytes = 0;
  let lineStart = edges.start;
  fragment.forEach((child, _offset, index) => {
    if (!child.isText) {
      bytes += inlineBytes(child, line, writing);
      lineStart = child.type.name === 'hardbreak';
      return;
    }
    const text = child.text;
    const verbatim = child.marks.some((mark) => mark.type.name === 'inlineCode');
    bytes += verbatim ? codeBytes(text, line) : proseBytes(text, line, writing);
    for (const mark of child.marks) bytes += markBytes(mark, text);
    if (lineStart && /^[ \t]/.test(text)) bytes += EDGE_REFERENCE;
    if (/[ \t]$/.test(text) && (edges.end || index < fragment.childCount - 1)) bytes += EDGE_REFERENCE;
    lineStart = false;
  });
  return bytes;
}

// The markers a block written at `$pos`'s depth carries on its first line and
// on each line after it (a quote's "> ", a list item's marker, as wide as the
// widest the writer may give its list, and a task's box); null inside a table,
// whose rows are counted whole.
export function linePrefixes($pos) {
  let first = 0;
  let rest = 0;
  for (let d = 1; d < $pos.depth; d++) {
    const node = $pos.node(d);
    const name = node.type.name;
    if (name === 'blockquote') {
      first += 2;
      rest += 2;
    } else if (name === 'list_item') {
      const list = $pos.node(d - 1);
      const marker = list.type.name === 'ordered_list' ? String((list.attrs.order ?? 1) + list.childCount).length + 2 : 2;
      first += marker + (node.attrs.checked != null && $pos.index(d) === 0 ? 4 : 0);
      rest += marker;
    } else if (name === 'table') {
      return null;
    }
  }
  return { first, rest };
}

// The bytes a textblock or math block is written in, with `prefixes` (see
// linePrefixes), line endings of `eol` bytes and its text new or read from the file.
export function blockBytes(node, prefixes, eol = 1, read = false) {
  const writing = read ? READ_TEXT : NEW_TEXT;
  const line = eol + prefixes.rest;
  if (node.type.name === 'math_block') return prefixes.first + 2 * ('$$'.length + line) + codeBytes(node.attrs.value ?? '', line);
  if (node.type.spec.code) {
    const fence = Math.max(3, longestRun(node.textContent, '`') + 1);
    return prefixes.first + 2 * fence + utf8Bytes(node.attrs.language ?? '') + 2 * line + inlineContentBytes(node.content, line, true, writing);
  }
  const heading = node.type.name === 'heading' ? node.attrs.level + 1 : 0;
  return prefixes.first + heading + startEscapes(node, writing) + inlineContentBytes(node.content, line, false, writing);
}

// The escapes the writer may put at the start of a block's first line: none
// before a letter, which starts no marker.
function startEscapes(node, writing) {
  const first = node.firstChild;
  return first?.isText && /^\p{L}/u.test(first.text) ? 0 : writing.lineStart;
}

// Whether a textblock's text ends with a space or tab, written as a reference.
function endsWithEdgeSpace(node) {
  const last = node.lastChild;
  return Boolean(last?.isText && !node.type.spec.code && /[ \t]$/.test(last.text));
}

// A table row is a line of its own: each cell as wide as its column's widest.
function rowBytes(table, row, prefix) {
  const widths = [];
  table.forEach((r) => {
    r.forEach((cell, _offset, column) => {
      let width = 0;
      cell.forEach((block) => { width += blockBytes(block, { first: 0, rest: 0 }); });
      widths[column] = Math.max(widths[column] ?? 3, width);
    });
  });
  let bytes = prefix + 1;
  row.forEach((_cell, _offset, column) => { bytes += widths[column] + 3; });
  return bytes;
}

// Counts of blocks already counted, by node and by where it stood (a node
// moved into a quote is the same node with more markers), each with whether
// it holds a reference for a space or tab at the block's end (`endEdge`).
const counted = new WeakMap();
// Lines of blocks already counted, by node.
const countedLines = new WeakMap();

function knownCount(node, where) {
  const known = counted.get(node);
  return known && known.where === where ? known : undefined;
}

// Where a block stands, as far as its count goes.
function placeKey(prefixes, eol) {
  return prefixes ? `${prefixes.first}:${prefixes.rest}:${eol}` : `row:${eol}`;
}

// The rules of one document: `limit` in bytes and `lineLimit` in lines, its
// line endings' `eol` bytes, and `sourceBytes(node)`, the bytes a block read
// from the file took there (undefined for others): a block written back in
// place keeps them.
export class BlockCounter {
  constructor({ limit = () => Infinity, lineLimit = () => Infinity, eol = () => 1, sourceBytes = () => undefined } = {}) {
    Object.assign(this, { limit, lineLimit, eol, sourceBytes });
  }

  // The lines the block of `node` at `$pos` (as for `bytes`) is written in;
  // a table row is a line of its own.
  lines(node, $pos) {
    let lines = countedLines.get(node);
    if (lines === undefined) {
      lines = node.isTextblock && linePrefixes($pos) === null ? 1 : blockLines(node);
      countedLines.set(node, lines);
    }
    return lines;
  }

  // A bound of a block's lines that costs nothing to find: a line ending is a
  // character of its text.
  quickLineBound(node) {
    return node.type.name === 'math_block' ? Infinity : node.content.size + 3;
  }

  // The written bytes of the block the textblock or math block `node` at
  // `$pos` (resolved inside a textblock, before a math block) stands in.
  bytes(node, $pos) {
    const eol = this.eol();
    const prefixes = linePrefixes($pos);
    const where = placeKey(prefixes, eol);
    const known = knownCount(node, where);
    if (known) return known.bytes;
    let bytes;
    const source = this.sourceBytes(node);
    if (prefixes) bytes = blockBytes(node, prefixes, eol, source !== undefined);
    else {
      let d = $pos.depth;
      while (d > 0 && $pos.node(d).type.name !== 'table') d--;
      const outer = linePrefixes($pos.doc.resolve($pos.before(d)));
      bytes = rowBytes($pos.node(d), $pos.node(d + 1), outer ? outer.rest : 0);
    }
    const endEdge = Boolean(prefixes) && bytes >= (source ?? 0) && endsWithEdgeSpace(node);
    bytes = Math.max(bytes, source ?? 0);
    counted.set(node, { where, bytes, endEdge });
    return bytes;
  }

  // The most bytes and the most lines of the blocks of `doc` in [from, to)
  // that could hold more than `floor` ({bytes, lines}, none when not given),
  // each counted once.
  longestIn(doc, from, to, floor = { bytes: 0, lines: 0 }) {
    const most = { bytes: 0, lines: 0 };
    doc.nodesBetween(from, Math.max(to, from + 1), (node, pos) => {
      if (!node.isTextblock && node.type.name !== 'math_block') return true;
      const $pos = doc.resolve(node.isTextblock ? pos + 1 : pos);
      if (this.quickBound(node, $pos) > floor.bytes) most.bytes = Math.max(most.bytes, this.bytes(node, $pos));
      if (this.quickLineBound(node) > floor.lines) most.lines = Math.max(most.lines, this.lines(node, $pos));
      return false;
    });
    return most;
  }

  // A bound of a block's bytes that costs nothing to find: each unit of its
  // text as a line of markers and four bytes, each inline node as 16 more.
  quickBound(node, $pos) {
    const prefixes = linePrefixes($pos);
    if (!prefixes || node.type.name === 'math_block' || this.sourceBytes(node) !== undefined) return Infinity;
    return 64 + prefixes.first + node.content.size * (this.eol() + prefixes.rest + 4) + node.childCount * 16;
  }

  // Typing: text put into or taken out of one textblock, counted once (unless
  // it stays far from the limit) and then as it changes. The count goes up by
  // what is put in and down by the characters taken out (never by markup
  // around them, which may stay), so it stays a bound, and keeps the bytes of
  // text read from the file (an entity such as "&amp;" stays as written). A
  // space or tab typed at the block's end counts as the reference it is
  // written as there until text typed after it takes that back. Its lines go
  // up and down by the line endings put in and taken out.
  // Answers { before, after }, each { bytes, lines }, or null when the change
  // is no such typing.
  typed(tr, limits) {
    if (tr.steps.length !== 1 || !(tr.steps[0] instanceof ReplaceStep)) return null;
    const step = tr.steps[0];
    if (step.slice.openStart || step.slice.openEnd) return null;
    const $from = tr.before.resolve(step.from);
    const block = $from.parent;
    if (!block.isTextblock || !$from.sameParent(tr.before.resolve(step.to))) return null;
    let inline = true;
    step.slice.content.forEach((node) => { inline &&= node.isInline; });
    if (!inline) return null;
    const prefixes = linePrefixes($from);
    if (!prefixes) return null;
    const $new = tr.doc.resolve(tr.mapping.map(step.from, -1));
    const eol = this.eol();
    const where = placeKey(prefixes, eol);
    if (!knownCount(block, where) && this.quickBound($new.parent, $new) <= limits.bytes && this.quickLineBound($new.parent) <= limits.lines) {
      const none = { bytes: 0, lines: 0 };
      return { before: none, after: none };
    }
    const old = this.bytes(block, $from);
    const { endEdge } = knownCount(block, where);
    const atStart = step.from === $from.start() || $from.nodeBefore?.type.name === 'hardbreak';
    const put = inlineContentBytes(step.slice.content, eol + prefixes.rest, Boolean(block.type.spec.code), NEW_TEXT, { start: atStart, end: false });
    const taken = utf8Bytes(block.textBetween(step.from - $from.start(), step.to - $from.start(), '\n', ''));
    let after = old + put - taken;
    let edge = endEdge;
    if (step.slice.size && step.to === $from.end()) {
      edge = endsWithEdgeSpace($new.parent);
      after += (edge ? EDGE_REFERENCE : 0) - (endEdge ? EDGE_REFERENCE : 0);
    }
    counted.set($new.parent, { where, bytes: after, endEdge: edge });
    const oldLines = this.lines(block, $from);
    const lines = oldLines + fragmentLineEndings(step.slice.content) - fragmentLineEndings(tr.before.slice(step.from, step.to).content);
    countedLines.set($new.parent, lines);
    return { before: { bytes: old, lines: oldLines }, after: { bytes: after, lines } };
  }

  // The limit `tr` takes a block past, making it longer than it was:
  // { limitBytes } or { limitLines }; null when it keeps within both.
  exceeded(tr) {
    const limits = { bytes: this.limit(), lines: this.lineLimit() };
    if (!tr.docChanged || !(limits.bytes < Infinity || limits.lines < Infinity)) return null;
    if (tr.getMeta('markloom.fromHost') || tr.getMeta('markloom.loading') || isHistoryTransaction(tr)) return null;
    const beyond = (after, before) => {
      if (after.bytes > limits.bytes && after.bytes > before().bytes) return { limitBytes: limits.bytes };
      if (after.lines > limits.lines && after.lines > before().lines) return { limitLines: limits.lines };
      return null;
    };
    const typed = this.typed(tr, limits);
    if (typed) return beyond(typed.after, () => typed.before);
    const stretch = changedStretch(tr);
    if (!stretch) return null;
    let before;
    return beyond(this.longestIn(tr.doc, stretch.newFrom, stretch.newTo, limits), () => (before ??= this.longestIn(tr.before, stretch.oldFrom, stretch.oldTo)));
  }
}

const blockLimitKey = new PluginKey('markloom-block-limit');

// Leaves such changes out; `refused(limit)` is told of each, with the limit
// passed ({ limitBytes } or { limitLines }).
export function blockLimitPlugin(counter, refused) {
  return $prose(() => new Plugin({
    key: blockLimitKey,
    filterTransaction(tr) {
      const limit = counter.exceeded(tr);
      if (!limit) return true;
      refused(limit);
      return false;
    },
  }));
}
