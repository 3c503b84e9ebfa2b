// Keeps what the editor shows a document Markdown can write, so that the note
// read again shows what was on the screen. An edit can make a shape that no
// Markdown spells; right after it (in the same undo step) the shape becomes
// the nearest one that Markdown does, losing no text:
// - A block of HTML stands alone in its paragraph, without marks: text typed
//   or joined next to it goes to a paragraph of its own (written on its line,
//   it would be read as part of the HTML).
// - A heading, and a table's cell, is one line: a hard line break in it
//   becomes a soft one, which shows as a space and is written as a
//   character reference.
// - Front matter starts the note: a block of it anywhere else (dragged out
//   of it) is the code it holds.
// - A table's header row has a cell for each column (an edit that took all
//   its cells left a table the writer could not write).
// - A list is loose where blank lines stand between its items or between
//   the blocks of one item. A list of one item is tight unless that item
//   holds its blocks apart, and an item holding two blocks that only a blank
//   line keeps apart (two paragraphs, a paragraph and a list that cannot
//   interrupt it) holds them apart, and its list is loose.
// - A link's text does not start with a wiki link ("[[[Note]]](u)" reads as
//   a wiki link and text): that wiki link leaves the link.
// - A footnote reference whose definition is gone is the text it is written
//   as, "[^label]", which is how it reads without one.
// - Code holds only text: a picture, a formula, a wiki link or inline HTML
//   that Format > Code reached is left out of the code (in it, each was
//   written as nothing and lost).
// Only the blocks the transactions changed are looked at (and, when a
// footnote definition goes or a reference comes, the note's footnotes).
import { $prose } from '@milkdown/kit/utils';
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { opensHtmlBlock } from './markdown/html-blocks.js';

// Whether a line inside a paragraph would start a block of its own: a
// heading, quote, list item, fence, rule, setext underline or HTML block.
const BLOCK_START = /^(?:#{1,6}(?:[ \t]|$)|>|[-+*][ \t]|1[.)][ \t]|`{3}|~{3}|\$\$|(?:[-*_][ \t]*){3,}$|=+[ \t]*$|-+[ \t]*$)/;

function startsBlock(line) {
  return BLOCK_START.test(line) || opensHtmlBlock(line);
}

const isBreak = (node) => node?.type.name === 'hardbreak';
const isCode = (mark) => Boolean(mark.type.spec.code) || mark.type.name === 'inlineCode';

// Whether the html node at `index` of textblock `block` is (part of) a block
// of HTML where it stands: unmarked at the start of a line of a paragraph,
// opening an HTML block there; or spanning lines of which one would start a
// block of its own in a paragraph. A heading holds no HTML over lines.
function isBlockHtml(block, index) {
  const html = block.child(index);
  const lines = (html.attrs.value ?? '').split(/\r\n|\n|\r/);
  if (block.type.name === 'heading') return lines.length > 1;
  const lineStart = index === 0 || isBreak(block.child(index - 1));
  if (lineStart && !html.marks.length && opensHtmlBlock(lines[0])) return true;
  return lines.slice(1).some(startsBlock);
}

// Puts the block of HTML at `index` of the textblock at `pos` in a paragraph
// of its own, without marks; a line break beside it goes.
function standAlone(tr, pos, block, index) {
  const schema = block.type.schema;
  let offset = pos + 1;
  for (let k = 0; k < index; k++) offset += block.child(k).nodeSize;
  const start = offset;
  const end = offset + 1;
  let after = block.childCount - index - 1;
  if (after && isBreak(block.child(index + 1))) {
    tr.delete(end, end + 1);
    after--;
  }
  if (after) tr.split(end, 1, [{ type: block.type, attrs: block.attrs }]);
  let before = index;
  let from = start;
  if (before && isBreak(block.child(index - 1))) {
    tr.delete(start - 1, start);
    from--;
    before--;
  }
  if (before) tr.split(from, 1, [{ type: schema.nodes.paragraph }]);
  else if (block.type !== schema.nodes.paragraph) tr.setNodeMarkup(pos, schema.nodes.paragraph);
  const at = tr.mapping.map(start, 1);
  tr.removeMark(at, at + 1);
}

// The first change that makes the node at `pos` writable, made on `tr`;
// false when it is writable.
function fix(tr, node, pos, parent) {
  const name = node.type.name;
  if (name === 'front_matter' && pos > 0) {
    tr.setNodeMarkup(pos, node.type.schema.nodes.code_block, { language: '' });
    return true;
  }
  if (!node.isTextblock || node.type.spec.code) return fixBlock(tr, node, pos);
  const inCell = Boolean(parent?.type.spec.tableRole);
  if (codeLeftOff(tr, node, pos)) return true;
  for (let i = 0, at = pos + 1; i < node.childCount; at += node.child(i++).nodeSize) {
    const child = node.child(i);
    if (!inCell && child.type.name === 'html' && isBlockHtml(node, i) && (node.childCount > 1 || name !== 'paragraph' || child.marks.length)) {
      standAlone(tr, pos, node, i);
      return true;
    }
    const link = child.type.name === 'wiki_link' ? child.marks.find((m) => m.type.name === 'link') : null;
    if (link && !link.isInSet(node.maybeChild(i - 1)?.marks ?? [])) {
      tr.removeMark(at, at + 1, link);
      return true;
    }
    if ((name === 'heading' || inCell) && isBreak(child) && !child.attrs.isInline) {
      tr.setNodeMarkup(at, null, { ...child.attrs, isInline: true });
      return true;
    }
  }
  return false;
}

// Takes the code mark off every atom of textblock `node` (at `pos`) that has
// one, on `tr` (marks move nothing: all at once); false when none has.
function codeLeftOff(tr, node, pos) {
  let found = false;
  node.forEach((child, offset) => {
    const code = !child.isText && !isBreak(child) ? child.marks.find(isCode) : null;
    if (!code) return;
    tr.removeMark(pos + 1 + offset, pos + 2 + offset, code);
    found = true;
  });
  return found;
}

function fixBlock(tr, node, pos) {
  const name = node.type.name;
  if (name === 'table' && node.firstChild?.childCount === 0) return fillHeaderRow(tr, node, pos);
  if (name === 'list_item' && !node.attrs.spread && needsBlankLine(node)) {
    tr.setNodeMarkup(pos, null, { ...node.attrs, spread: true });
    return true;
  }
  if (name !== 'bullet_list' && name !== 'ordered_list') return false;
  const loose = node.childCount === 1 ? holdsBlocksApart(node.firstChild) : node.attrs.spread || someChild(node, needsBlankLine);
  if (loose === node.attrs.spread) return false;
  tr.setNodeMarkup(pos, null, { ...node.attrs, spread: loose });
  return true;
}

const isEmptyParagraph = (node) => node.type.name === 'paragraph' && node.content.size === 0;
const writtenBlocks = (node) => node.content.content.filter((child) => !isEmptyParagraph(child));
const someChild = (node, test) => node.content.content.some(test);

function holdsBlocksApart(item) {
  return (item.attrs.spread && writtenBlocks(item).length > 1) || needsBlankLine(item);
}

// Whether an item holds two blocks in a row that a line ending alone would
// run together: a paragraph and another (one paragraph), a paragraph and
// an ordered list that does not start at 1 (its first line more of the
// paragraph's text), or a table and a paragraph (its first line another row).
function needsBlankLine(item) {
  const blocks = writtenBlocks(item);
  return blocks.some((block, i) => {
    const next = blocks[i + 1];
    if (!next) return false;
    if (block.type.name === 'table') return next.type.name === 'paragraph';
    if (block.type.name !== 'paragraph') return false;
    return next.type.name === 'paragraph' || (next.type.name === 'ordered_list' && (next.attrs.order ?? 1) !== 1);
  });
}

// Gives an empty header row a header cell for each column, aligned as the
// column's cells below.
function fillHeaderRow(tr, table, pos) {
  let width = 0;
  table.forEach((row) => {
    let cells = 0;
    row.forEach((cell) => (cells += cell.attrs.colspan ?? 1));
    width = Math.max(width, cells);
  });
  const header = table.type.schema.nodes.table_header;
  if (!width || !header) return false;
  const below = table.maybeChild(1);
  const cells = [];
  for (let k = 0; k < width; k++) cells.push(header.createAndFill({ alignment: below?.maybeChild(k)?.attrs.alignment ?? null }));
  tr.insert(pos + 2, cells);
  return true;
}

// A transaction of more steps than this is looked at from its first
// difference to its last.
const MANY_STEPS = 64;

// The ranges of the last document of `transactions` that they changed.
function changedRanges(transactions) {
  let ranges = [];
  for (const tr of transactions) {
    if (!tr.docChanged || tr.getMeta('markloom.loading')) continue;
    ranges = ranges.map(([from, to]) => [tr.mapping.map(from, -1), tr.mapping.map(to, 1)]);
    if (tr.steps.length > MANY_STEPS) {
      const start = tr.before.content.findDiffStart(tr.doc.content);
      if (start !== null) ranges.push([start, Math.max(start, tr.before.content.findDiffEnd(tr.doc.content).b)]);
      continue;
    }
    tr.steps.forEach((step, i) => {
      const rest = tr.mapping.slice(i + 1);
      const own = [];
      tr.mapping.maps[i].forEach((_from, _to, start, end) => own.push([start, end]));
      if (!own.length) {
        if (step.from !== undefined) own.push([step.from, step.to]);
        else if (step.pos !== undefined) own.push([step.pos, step.pos + 1]);
      }
      for (const [from, to] of own) ranges.push([rest.map(from, -1), rest.map(to, 1)]);
    });
  }
  return ranges;
}

// Footnote labels as the reader matches them.
const footnoteId = (label) => String(label ?? '').replace(/[\t\n\r ]+/g, ' ').trim().toLowerCase().toUpperCase();

// Whether `transactions` took away a footnote definition or put in a
// footnote reference.
function touchesFootnotes(transactions) {
  let found = false;
  for (const tr of transactions) {
    if (tr.getMeta('markloom.loading')) continue;
    tr.steps.forEach((step, i) => {
      if (found || step.from === undefined || !step.slice) return;
      step.slice.content.descendants((node) => (node.type.name === 'footnote_reference' ? (found = true, false) : !found));
      if (step.to > step.from) tr.docs[i].nodesBetween(step.from, step.to, (node) => !found && (node.type.name === 'footnote_definition' ? (found = true, false) : !node.isTextblock));
    });
    if (found) return true;
  }
  return false;
}

// Turns the footnote references of `doc` that no definition in it defines
// into their text, on `tr`; false when there is none.
function undefinedReferences(tr, doc) {
  const defined = new Set();
  const references = [];
  doc.descendants((node, pos) => {
    if (node.type.name === 'footnote_definition') defined.add(footnoteId(node.attrs.label));
    else if (node.type.name === 'footnote_reference') references.push({ node, pos });
    return !node.isInline;
  });
  const dangling = references.filter(({ node }) => !defined.has(footnoteId(node.attrs.label)));
  for (const { node, pos } of dangling.reverse()) tr.replaceWith(pos, pos + 1, doc.type.schema.text(`[^${node.attrs.label}]`, node.marks));
  return dangling.length > 0;
}

const key = new PluginKey('markloom-writable');

export const writablePlugin = $prose(() => new Plugin({
  key,
  appendTransaction(transactions, _before, state) {
    const ranges = changedRanges(transactions);
    if (!ranges.length) return null;
    const { doc } = state;
    const tr = state.tr;
    if (touchesFootnotes(transactions) && undefinedReferences(tr, doc)) return tr;
    // Every block in the changed ranges, each looked at once, is given its
    // first fix, the last first: a fix changes nothing before its block, so
    // the positions of those before it stay as they were. (What a fix
    // leaves is looked at again, as a change of its own.)
    const blocks = new Map();
    for (const [from, to] of ranges) {
      doc.nodesBetween(Math.max(0, from - 1), Math.min(doc.content.size, to + 1), (node, pos, parent) => {
        if (node.isInline) return false;
        if (!blocks.has(pos)) blocks.set(pos, { node, parent });
        return !node.isTextblock;
      });
    }
    let fixed = false;
    for (const pos of [...blocks.keys()].sort((a, b) => b - a)) {
      const { node, parent } = blocks.get(pos);
      if (fix(tr, node, pos, parent)) fixed = true;
    }
    return fixed ? tr : null;
  },
}));
