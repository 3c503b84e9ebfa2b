// remark transforms that keep what the editor cannot show re-writable from
// the source.
import { $remark } from '@milkdown/kit/utils';
import { gfmAutolinkLiteralFromMarkdown } from 'mdast-util-gfm-autolink-literal';
import { isBlankLineIn } from './source-text.js';

function eachParent(node, fn) {
  if (!node.children) return;
  fn(node);
  for (const child of node.children) eachParent(child, fn);
}

// A line ending inside text becomes an inline break, as the library's own
// transform does. (White space before it is no part of the text as read,
// unless written as character references: then it is kept.) Each piece of
// text remembers the text node it was cut from and where, so an edit inside
// it can be mapped back to source offsets.
const LINE_ENDING = /\r?\n|\r/g;

export function splitLineEndings(tree) {
  eachParent(tree, (parent) => {
    const out = [];
    let changed = false;
    for (const child of parent.children) {
      if (child.type !== 'text' || typeof child.value !== 'string' || !/[\r\n]/.test(child.value)) {
        out.push(child);
        continue;
      }
      changed = true;
      let start = 0;
      LINE_ENDING.lastIndex = 0;
      for (let m = LINE_ENDING.exec(child.value); m; m = LINE_ENDING.exec(child.value)) {
        if (m.index > start) out.push(piece(child, start, m.index));
        out.push({ type: 'break', data: { isInline: true } });
        start = m.index + m[0].length;
      }
      if (start < child.value.length) out.push(piece(child, start, child.value.length));
    }
    if (changed) parent.children = out;
  });
}

function piece(text, from, to) {
  return { type: 'text', value: text.value.slice(from, to), data: { cutFrom: text, cutAt: from } };
}

export const remarkSourceLineBreaks = $remark('remarkSourceLineBreaks', () => () => splitLineEndings);

// Reference links and images become plain links and images with the URL
// and title of their definition, and definitions are dropped, as the
// library's transform does; here each result keeps its source position and
// how it was written, so an edit of a reference's text can keep it pointing
// at its definition. A link without text (`[](target)`) has nothing the
// editor could carry the link on; it is kept as its source text in an inline
// raw node.
export function resolveLinks(tree, file) {
  const source = String(file.value);
  const definitions = new Map();
  eachParent(tree, (parent) => {
    for (const child of parent.children) {
      if (child.type === 'definition' && !definitions.has(child.identifier)) definitions.set(child.identifier, child);
    }
  });
  eachParent(tree, (parent) => {
    const out = [];
    for (const child of parent.children) {
      if (child.type === 'definition') continue;
      const reference = child.type === 'linkReference' || child.type === 'imageReference';
      const definition = reference ? definitions.get(child.identifier) : null;
      if ((child.type === 'link' || child.type === 'linkReference') && child.children.length === 0 && child.position?.start?.offset !== undefined) {
        out.push({ type: 'html', value: source.slice(child.position.start.offset, child.position.end.offset), position: child.position });
      } else if (definition) {
        const data = { ...child.data, referenceType: child.referenceType, label: child.label };
        out.push(child.type === 'imageReference'
          ? { type: 'image', url: definition.url, title: definition.title, alt: child.alt, position: child.position, data }
          : { type: 'link', url: definition.url, title: definition.title, children: child.children, position: child.position, data });
      } else out.push(child);
    }
    parent.children = out;
  });
}

export const remarkSourceLinks = $remark('remarkSourceLinks', () => () => resolveLinks);

// What the writer puts between two blocks that would otherwise run together
// (two lists written with the same marker, code written indented after a
// list or other such code): an empty HTML comment, which ends the block
// before it in every context, defines nothing and shows nothing where the
// note is read. The editor does not show it either where it does that: read
// between two such blocks, in the note or in a quote or list item, it stays
// in the text around them, as a link definition does; the writer puts one
// wherever two such blocks come to stand side by side, and leaves it out
// once they no longer do. Anywhere else it is a block of HTML the user
// wrote, shown as such. (The serializer's own such comment, with no space
// in it, is one too.)
export const BLOCK_BREAK = '<!-- -->';
const BLOCK_BREAKS = new Set([BLOCK_BREAK, '<!---->']);

// (The library's own transform has made a block of HTML a paragraph holding it by then.)
export const isBlockBreak = (node) => (node.type === 'html' && BLOCK_BREAKS.has(node.value))
  || (node.type === 'paragraph' && node.children?.length === 1 && isBlockBreak(node.children[0]));

// The character that tells a list written in `source` apart: its bullet, or
// the delimiter after its number.
function listMarkerIn(source, list) {
  const start = list.children?.[0]?.position?.start?.offset ?? list.position?.start?.offset;
  if (start === undefined) return undefined;
  const m = /^[ \t]*(?:([-*+])|\d{1,9}([.)]))/.exec(source.slice(start, start + 12));
  return m?.[1] ?? m?.[2];
}

const indentedCode = (source, node) => node?.type === 'code' && node.position?.start?.offset !== undefined && /^(?: {4}|\t)/.test(source.slice(node.position.start.offset, node.position.start.offset + 4));

// Whether two blocks would run together with nothing but white space
// between them (a block written indented after a list can be more of its
// last item).
export function runTogether(source, upper, lower) {
  if (!upper || !lower) return false;
  if (upper.type === 'list' && lower.type === 'list' && upper.ordered === lower.ordered && listMarkerIn(source, upper) === listMarkerIn(source, lower)) return true;
  if (upper.type === 'list' && indentedStart(source, lower)) return true;
  // (A paragraph right after a list, with no blank line between them, is more of its last paragraph;
  // a paragraph right before an underlined heading is more of the heading.)
  if (upper.type === 'list' && lower.type === 'paragraph' && !blankBetween(source, upper, lower)) return true;
  if (upper.type === 'paragraph' && underlined(source, lower) && !blankBetween(source, upper, lower)) return true;
  return indentedCode(source, lower) && (upper.type === 'list' || indentedCode(source, upper));
}

// Whether a block is a heading written underlined (on more than one line).
function underlined(source, node) {
  const { start, end } = node.position ?? {};
  return node.type === 'heading' && start?.offset !== undefined && end?.offset !== undefined && /[\r\n]/.test(source.slice(start.offset, end.offset));
}

// Whether a blank line stands between two blocks in `source`.
function blankBetween(source, upper, lower) {
  const from = upper.position?.end?.offset;
  const to = lower.position?.start?.offset;
  return from === undefined || to === undefined || blankLineBetween(source, from, to);
}

// Whether a blank line stands in source[from, to). (A block in a quote can
// end past the quote's marker on a blank line after it: that line is blank.)
function blankLineBetween(source, from, to) {
  const line = source.lastIndexOf('\n', from - 1) + 1;
  const start = line > 0 && /^[ \t>]*$/.test(source.slice(line, from)) ? line - 1 : from;
  return start < to && isBlankLineIn(source.slice(start, to));
}

// Whether a block's first line starts with white space before it.
function indentedStart(source, node) {
  const start = node.position?.start?.offset;
  if (start === undefined) return false;
  const line = source.lastIndexOf('\n', start - 1) + 1;
  return /^[ \t]+$/.test(source.slice(line, start));
}

export function dropBlockBreaks(tree, file) {
  const source = String(file.value);
  eachParent(tree, (parent) => {
    if (!parent.children.some(isBlockBreak)) return;
    parent.children = parent.children.filter((child, i, all) => !isBlockBreak(child) || !runTogether(source, all[i - 1], all[i + 1]));
  });
}

export const remarkBlockBreaks = $remark('remarkBlockBreaks', () => () => dropBlockBreaks);

// A list is loose, as CommonMark reads it, when a blank line stands between
// two of its items or between two blocks of one item (a blank line inside
// a block, or inside a list or quote in an item, does not count). The
// editor keeps one looseness for the list. The parser's own marks miss the
// second (it marks only the item) and take a blank line that ends a list in
// a quote for one in it; both are read from the source here: read tight, a
// list whose item held a blank line was written back tight, and a list in a
// quote followed by another read loose.
export function listLooseness(tree, file) {
  const source = String(file.value);
  const range = (node) => (node.position?.start?.offset !== undefined && node.position?.end?.offset !== undefined ? node.position : null);
  const blankIn = (from, to) => blankLineBetween(source, from, to);
  // (Blank lines in what stands between the blocks of an item: a definition, read out of the tree, is such a block.)
  const looseItem = (item) => {
    const own = range(item);
    if (!own) return Boolean(item.spread);
    let at = null;
    for (const child of item.children) {
      const span = range(child);
      if (!span) continue;
      if (at !== null && blankIn(at, span.start.offset)) return true;
      at = span.end.offset;
    }
    return at !== null && blankIn(at, own.end.offset);
  };
  eachParent(tree, (parent) => {
    if (parent.type !== 'list') return;
    const items = parent.children;
    let loose = false;
    for (let i = 0; i < items.length && !loose; i++) {
      const next = i + 1 < items.length ? range(items[i + 1]) : null;
      const own = range(items[i]);
      loose = looseItem(items[i]) || Boolean(own && next && blankIn(own.end.offset, next.start.offset));
    }
    parent.spread = loose;
  });
}

export const remarkListLooseness = $remark('remarkListLooseness', () => () => listLooseness);

// A table row with more cells than the header row shows only as many (the
// rest of the row is not part of the table); the editor's table would
// instead grow a column, so the extra cells are dropped when reading.
export function trimTableRows(tree) {
  eachParent(tree, (parent) => {
    if (parent.type !== 'table') return;
    const width = parent.children[0]?.children?.length ?? 0;
    for (const row of parent.children) if (row.children.length > width) row.children = row.children.slice(0, width);
  });
}

export const remarkTableRows = $remark('remarkTableRows', () => () => trimTableRows);

// GFM's literal autolinks (www.example.com, https://…, a@b.org) are found
// after parsing by running four regular expressions over every text node, a
// tenth of the time reading takes. Each of them needs an "@", "http://",
// "https://" or "www." in the text; a tree without one anywhere in its text
// is left as it is without running them.
const autolinkLiterals = gfmAutolinkLiteralFromMarkdown().transforms[0];
const AUTOLINK_HINT = /@|https?:\/\/|www\./i;

function mayHoldAutolinks(node) {
  if (node.type === 'text') return AUTOLINK_HINT.test(node.value);
  return Boolean(node.children?.some(mayHoldAutolinks));
}

function guardedAutolinks(tree) {
  if (!mayHoldAutolinks(tree)) return;
  const split = splitAtLiterals(tree);
  autolinkLiterals(tree);
  if (split) joinLiterals(tree);
}

// An address, "www." or an e-mail address written with its ":", "." or "@"
// escaped ("https\://…") is text, as GFM reads it while parsing (and as the
// writer writes text that is no link). The transform above runs over the
// text as read, escapes gone: the parser notes where each text holds an
// escaped or referenced character, and the text is cut there while the
// transform runs, so no address can run across one.
const LINK_PUNCTUATION = /[:.@]/;

function openLiteral(token) {
  this.config.enter.data.call(this, token);
  const tail = this.stack[this.stack.length - 1];
  this.data.markloomLiteral = { tail, at: tail.value.length };
}

function closeLiteral() {
  const { tail, at } = this.data.markloomLiteral ?? {};
  this.data.markloomLiteral = undefined;
  if (!tail || !LINK_PUNCTUATION.test(tail.value.slice(at))) return;
  tail.data ??= {};
  (tail.data.literals ??= []).push([at, tail.value.length]);
}

const literalCharacters = {
  enter: { characterEscape: openLiteral, characterReference: openLiteral },
  exit: {
    characterEscape: closeLiteral,
    characterReference(token) {
      const tail = this.stack.pop();
      tail.position.end = { line: token.end.line, column: token.end.column, offset: token.end.offset };
      closeLiteral.call(this);
    },
  },
};

function splitAtLiterals(tree) {
  let split = false;
  eachParent(tree, (parent) => {
    if (!parent.children.some((child) => child.type === 'text' && child.data?.literals)) return;
    split = true;
    parent.children = parent.children.flatMap((child) => {
      if (child.type !== 'text' || !child.data?.literals) return [child];
      const cuts = [...new Set([0, ...child.data.literals.flat(), child.value.length])].sort((a, b) => a - b);
      const pieces = [];
      for (let k = 1; k < cuts.length; k++) {
        if (cuts[k] > cuts[k - 1]) pieces.push({ type: 'text', value: child.value.slice(cuts[k - 1], cuts[k]), data: { literalOf: child } });
      }
      return pieces;
    });
  });
  return split;
}

// The pieces of a text the transform left whole are that text again.
function joinLiterals(tree) {
  eachParent(tree, (parent) => {
    const out = [];
    for (let i = 0; i < parent.children.length;) {
      const whole = parent.children[i].data?.literalOf;
      if (!whole) {
        out.push(parent.children[i++]);
        continue;
      }
      let j = i;
      let value = '';
      while (j < parent.children.length && parent.children[j].type === 'text' && parent.children[j].data?.literalOf === whole) value += parent.children[j++].value;
      if (value === whole.value) out.push(whole);
      else for (let k = i; k < j; k++) out.push({ type: 'text', value: parent.children[k].value });
      i = Math.max(j, i + 1);
    }
    parent.children = out;
  });
}

// Put after the GFM plugin, whose reading extensions it changes.
export const remarkQuickAutolinks = $remark('remarkQuickAutolinks', () => function () {
  const guard = (extension) => {
    if (Array.isArray(extension)) return extension.map(guard);
    if (!extension?.transforms?.includes(autolinkLiterals)) return extension;
    return { ...extension, transforms: extension.transforms.map((t) => (t === autolinkLiterals ? guardedAutolinks : t)) };
  };
  const data = this.data();
  data.fromMarkdownExtensions = [...(data.fromMarkdownExtensions ?? []).map(guard), literalCharacters];
});
