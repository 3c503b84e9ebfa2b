// Writes an edited top-level block back into the source text of the loaded
// block it comes from. Which of its parts come from which parts of that block
// is known from the stretches the editor's steps left untouched (see
// provenance.js): parts the user did not touch keep their bytes (markers,
// indentation, lazy lines, definitions between them); text typed into a run
// of text is spliced in; other changes to a run of text are written anew in
// the span they lie in; parts whose structure changed are written by the
// serializer and indented into place. Every candidate is read back and kept
// only when it gives the block the editor shows; failing all, the caller
// writes the block anew.
import { Mark } from '@milkdown/kit/prose/model';
import { spliceTextblock, changedRanges, blockCut, keepSpelling } from './inline-source.js';
import { readMarkdown, definitionsText, definitionsIn, definitionsUsedIn, shiftOffsets } from './reader.js';
import { BLOCK_BREAK } from './remark-source.js';
import { continuationPrefix, blankPrefix, indentLines, withLineEnding, isBlankLineIn, lineIndentStart, lineStart, itemMarker } from './source-text.js';
import { quietStretches, isQuietCodeEdit } from './quiet-edit.js';
import { writtenTyping } from '../links/wiki-command.js';
import { cannotInterrupt } from './block-sources.js';
import { withBreakNodes, spaceReferences, isEmptyItem } from './writer.js';

// Attributes the editor derives and never writes (an item's kind is its list's).
const DERIVED = new Set(['label', 'id', 'listType']);
// Attributes of a list item the source expresses elsewhere (blank lines,
// the task box).
const ITEM_SOURCE = new Set(['spread', 'checked']);
const ITEM_SPREAD = new Set(['spread']);
// A list's looseness is the blank lines between its items and their blocks:
// what is written in place is read back to tell it.
const LIST_SOURCE = ITEM_SPREAD;
// A table cell's alignment is its column's, which the delimiter row writes.
const CELL_SOURCE = new Set(['alignment']);

function sameAttrs(a, b, ignored) {
  for (const key of Object.keys(a.attrs)) {
    if (!DERIVED.has(key) && !ignored?.has(key) && a.attrs[key] !== b.attrs[key]) return false;
  }
  return true;
}

// Whether two nodes show the same thing: Node.eq without derived attributes.
// A list item's own spread is derived from its blank lines, which only the
// list's looseness shows. With `written`, what Markdown cannot hold is left
// out of the comparison: empty paragraphs, and white space and hard line
// breaks at the end of a block's text (a space typed at the end of a line,
// before the next word; a paragraph split right after a hard break), which
// are written as they are and read back as nothing.
export function sameContent(a, b, written = false) {
  if (a === b) return true;
  if (a.type !== b.type || !Mark.sameSet(a.marks, b.marks)) return false;
  if (a.isText) return a.text === b.text;
  if (!sameAttrs(a, b, a.type.name === 'list_item' ? ITEM_SPREAD : null)) return false;
  const ak = written ? writtenKids(a) : kids(a);
  const bk = written ? writtenKids(b) : kids(b);
  return ak.length === bk.length && ak.every((child, i) => sameContent(child, bk[i], written));
}

const isWritten = (node) => !(node.type.name === 'paragraph' && node.content.size === 0);
const isHardBreak = (node) => node?.type.name === 'hardbreak' && !node.attrs.isInline;

// A paragraph of white space only is, written, an empty one (the white space
// a task's empty line is written with reads back as such a paragraph).
const holdsText = (node) => {
  if (node.type.name !== 'paragraph') return true;
  let text = false;
  node.forEach((child) => (text ||= !child.isText || /[^ \t\r\n]/.test(child.text)));
  return text;
};

function writtenKids(node) {
  if (!node.isTextblock || node.type.spec.code) return kids(node).filter(holdsText);
  const out = typedAsWritten(withBreakNodes(node, node.type.schema));
  while (out[out.length - 1]?.isText || isHardBreak(out[out.length - 1])) {
    const last = out[out.length - 1];
    const text = last.isText ? last.text.replace(/[ \t\r\n]+$/, '') : '';
    if (text) {
      out[out.length - 1] = last.withText(text);
      break;
    }
    out.pop();
  }
  return out;
}

// The inline children of a textblock with brackets still being typed as
// what they write (see wiki-command.js), joined to the text beside them, as
// they read back (the line endings of text are soft line breaks then, see
// withBreakNodes, and a soft line break is written without marks where a
// span starts or ends at it, and without its code mark: the marks of a line
// ending show nothing).
function typedAsWritten(node) {
  const out = [];
  node.forEach((child) => {
    const soft = child.type.name === 'hardbreak' && child.attrs.isInline;
    const written = soft ? child.mark([]) : writtenTyping(child);
    const last = out[out.length - 1];
    if (written.isText && last?.isText && Mark.sameSet(last.marks, written.marks)) out[out.length - 1] = last.withText(last.text + written.text);
    else out.push(written);
  });
  return out;
}

function kids(node) {
  const out = [];
  node.forEach((child) => out.push(child));
  return out;
}

// For each index below `count`, the nearest other index in `direction`
// (-1 before, 1 after) for which `isKept` holds, or -1.
function nearest(count, isKept, direction) {
  const out = new Array(count).fill(-1);
  let found = -1;
  for (let step = 0; step < count; step++) {
    const k = direction < 0 ? step : count - 1 - step;
    out[k] = found;
    if (isKept(k)) found = k;
  }
  return out;
}

function rangeOf(mdast) {
  const s = mdast?.position?.start?.offset;
  const e = mdast?.position?.end?.offset;
  return s === undefined || e === undefined ? null : { start: s, end: e };
}

const ATX_OPENING = /^#{1,6}(?:[ \t]+|(?=[\r\n]|$))/;
const isList = (node) => node.type.name === 'bullet_list' || node.type.name === 'ordered_list';
const ORDERED_MARKER = /^(\d{1,9})([.)])/;

// Changes that each take in the character on either side (those that then
// meet made one). A mark put on or taken off text beside a word's letters
// opens or closes only when its delimiter stands beside punctuation, which
// the writer makes of the letters next to it (as character references)
// when it writes them with the change.
function widened(changes, oSize, nSize) {
  const out = [];
  for (const change of changes) {
    const before = Math.min(1, change.oldFrom, change.newFrom);
    const after = Math.min(1, oSize - change.oldTo, nSize - change.newTo);
    const wide = { oldFrom: change.oldFrom - before, oldTo: change.oldTo + after, newFrom: change.newFrom - before, newTo: change.newTo + after };
    const last = out[out.length - 1];
    if (last && wide.oldFrom <= last.oldTo) Object.assign(last, { oldTo: wide.oldTo, newTo: wide.newTo });
    else out.push(wide);
  }
  return out;
}

class Rewrite {
  // `stretches` ({ o, n, len }, in order) are the stretches of the new block
  // at n that are an untouched copy of the old block's at o (positions from
  // before each block's opening token).
  // `respelling`, when given, writes a block put in anew keeping the spelling
  // of the text in it that comes from loaded blocks (see respelling.js).
  // With `widened`, each change takes in the character on either side of it
  // (see widened).
  // With `spelled`, text written anew keeps the spelling of what in it
  // comes from loaded textblocks (see writeFragment).
  constructor({ source, origins, writer, eol, inline, strict, widened = false, definitionsIn, stretches, respelling = null, spelled = false, references = null }) {
    Object.assign(this, { source, origins, writer, eol, inline, strict, widened, definitionsIn, stretches, respelling, spelled, references });
    this.splices = [];
    this.usedSpelling = false;
  }

  // Where the new block's position `pos` came from in the old block, for
  // the first untouched position in [pos, end); null when none is.
  origin(pos, end) {
    for (const s of this.stretches) {
      if (s.n + s.len <= pos) continue;
      if (s.n >= end) return null;
      return s.o + Math.max(pos, s.n) - s.n;
    }
    return null;
  }

  // For each child of `n` (at nPos in the new block), the index of the child
  // of `o` (at oPos in the old one) it comes from, or -1: the one its first
  // untouched position lies in, in order.
  pair(o, n, oPos, nPos) {
    const starts = [];
    o.forEach((_child, offset) => starts.push(oPos + 1 + offset));
    const pair = [];
    let last = -1;
    n.forEach((child, offset) => {
      const start = nPos + 1 + offset;
      const at = this.origin(start, start + child.nodeSize);
      let j = -1;
      if (at !== null) {
        let lo = 0;
        let hi = starts.length - 1;
        while (lo <= hi) {
          const mid = (lo + hi) >> 1;
          if (starts[mid] <= at) {
            j = mid;
            lo = mid + 1;
          } else hi = mid - 1;
        }
        if (j >= 0 && at >= starts[j] + o.child(j).nodeSize) j = -1;
      }
      if (j > last) last = j;
      else j = -1;
      pair.push(j);
    });
    return pair;
  }

  // The changes between two textblocks (o at oPos, n at nPos): between the
  // stretches of n's content that are untouched copies of o's, each stretch
  // in between narrowed to what differs.
  changes(o, n, oPos, nPos) {
    const spans = [];
    const oStart = oPos + 1;
    const nStart = nPos + 1;
    const oSize = o.content.size;
    const nSize = n.content.size;
    let lastOld = 0;
    for (const s of this.stretches) {
      const from = Math.max(s.n, nStart, s.n + oStart - s.o);
      const to = Math.min(s.n + s.len, nStart + nSize, s.n + oStart + oSize - s.o);
      if (from >= to) continue;
      const old = s.o + from - s.n - oStart;
      if (old < lastOld) continue;
      spans.push({ old, new: from - nStart, len: to - from });
      lastOld = old + to - from;
    }
    const out = [];
    let oldAt = 0;
    let newAt = 0;
    const between = (oldTo, newTo) => {
      if (oldTo > oldAt || newTo > newAt) out.push(...changedRanges(o, n, { oldFrom: oldAt, oldTo, newFrom: newAt, newTo }));
    };
    for (const span of spans) {
      between(span.old, span.new);
      oldAt = span.old + span.len;
      newAt = span.new + span.len;
    }
    between(oSize, nSize);
    return this.widened ? widened(out, oSize, nSize) : out;
  }

  originOf(node, parentMdast) {
    const own = this.origins.get(node);
    if (own) return own;
    // Table cells hold their text directly; the editor wraps it in a paragraph.
    if (node.isTextblock && parentMdast?.type === 'tableCell') return parentMdast;
    return null;
  }

  // Records the splices that turn `o`'s source into one of `n`; false when
  // that cannot be done in place (the caller then writes `n` anew).
  node(o, n, parentMdast, oPos, nPos, parent = null) {
    if (o === n || o.eq(n)) return true;
    const m = this.originOf(o, parentMdast);
    if (!rangeOf(m) || o.type !== n.type) return false;
    if (n.isTextblock) return sameAttrs(o, n) && this.inline && this.textblock(o, n, m, oPos, nPos);
    const derived = n.type.name === 'list_item' ? ITEM_SOURCE : isList(n) ? LIST_SOURCE : n.type.spec.tableRole?.includes('cell') ? CELL_SOURCE : null;
    if (n.isLeaf || !sameAttrs(o, n, derived)) return false;
    if (n.type.name === 'list_item' && o.attrs.checked !== n.attrs.checked && !this.taskBox(o, n, m)) return false;
    return this.children(o, n, m, oPos, nPos, parent);
  }

  // Records the splices that turn the source of textblock `o` (read from
  // `m`) into one of `n`'s content; false when that cannot be done in place.
  textblock(o, n, m, oPos, nPos) {
    const writeInline = (node) => this.writer.write(this.writer.schema.nodes.paragraph.create(null, node.mark([])));
    const writeFragment = (fragment, context, from) => this.writeFragment(fragment, context, from === null ? null : nPos + 1 + from, n, m.type === 'tableCell');
    const changes = this.changes(o, n, oPos, nPos);
    const splices = spliceTextblock(o, n, m, this.source, { eol: this.eol, strict: this.strict, inTable: m.type === 'tableCell', writeInline, writeFragment, changes, references: this.references });
    if (!splices) return false;
    this.splices.push(...splices);
    return true;
  }

  // A stretch of a textblock's content written anew (see
  // MarkdownWriter.writeInline), with the text in it that comes from loaded
  // textblocks as it was written there (see Respelling.spelledIn) when it
  // stands at `at` in the block outside every span. A rewrite whose result
  // does not read back so is tried again without (see BlockRewriter.rewrite).
  writeFragment(fragment, context, at, block, inTable) {
    const spelled = at !== null && this.spelled && this.respelling?.spelledIn(fragment, at, { oneLine: inTable || block.type.name === 'heading' });
    if (!spelled) return this.writer.writeInline(fragment, context);
    this.usedSpelling = true;
    return this.writer.writeInline(spelled.fragment, { ...context, texts: spelled.texts });
  }

  taskBox(o, n, m) {
    if (o.attrs.checked == null || n.attrs.checked == null) return false;
    const first = rangeOf(this.origins.get(o.firstChild));
    if (!first) return false;
    const start = rangeOf(m).start;
    const box = /\[[ xX]\]/.exec(this.source.slice(start, first.start));
    if (!box) return false;
    this.splices.push({ from: start + box.index, to: start + box.index + 3, text: n.attrs.checked ? '[x]' : '[ ]' });
    return true;
  }

  children(o, n, m, oPos, nPos, parent = null) {
    const oldKids = kids(o);
    const newKids = kids(n);
    const pair = this.pair(o, n, oPos, nPos);
    const oldAt = [];
    o.forEach((_child, offset) => oldAt.push(oPos + 1 + offset));
    const newAt = [];
    n.forEach((_child, offset) => newAt.push(nPos + 1 + offset));
    const ranges = oldKids.map((child) => rangeOf(this.originOf(child, m)));
    // (Code written indented that comes to start an item starts one space after its marker, its
    // lines indented from there: the item is written anew.)
    if (n.type.name === 'list_item') {
      const firstNew = newKids.findIndex(isWritten);
      const firstOld = oldKids.findIndex(isWritten);
      const j = firstNew >= 0 ? pair[firstNew] : -1;
      if (j >= 0 && j !== firstOld && oldKids[j].type.spec.code && ranges[j] && /^(?: {4}|\t)/.test(this.source.slice(ranges[j].start, ranges[j].start + 4))) return false;
    }
    // (A table's header row is written over the old one's line: the delimiter row after it stays.)
    if (o.type.spec.tableRole === 'table' && pair[0] < 0 && ranges[0] && !pair.includes(0)) pair[0] = 0;
    const kept = new Set(pair.filter((j) => j >= 0 && ranges[j]));

    // Separator between siblings, as the existing ones are written.
    let blank = null;
    for (let j = 1; j < ranges.length && blank === null; j++) {
      if (ranges[j - 1] && ranges[j]) blank = isBlankLineIn(this.source.slice(ranges[j - 1].end, ranges[j].start));
    }
    // A list item holds its blocks apart by blank lines only when it is loose.
    if (blank === null) blank = isList(o) || o.type.name === 'list_item' ? o.attrs.spread : true;
    // (An item of a tight list holds its blocks without them, whatever the list it came from did.)
    if (n.type.name === 'list_item' && parent && isList(parent) && !parent.attrs.spread) blank = false;

    // Removed children, in runs between kept ones: from the end of the kept
    // one before, else up to the start of the kept one after.
    // (The kept ones around each are found in one pass each way: a list may have thousands of children.)
    const keptBefore = nearest(oldKids.length, (k) => kept.has(k), -1);
    const keptAfter = nearest(oldKids.length, (k) => kept.has(k), 1);
    const newIndex = new Map();
    pair.forEach((j, i) => newIndex.set(j, i));
    for (let j = 0; j < oldKids.length; j++) {
      if (kept.has(j) || !ranges[j]) continue;
      let last = j;
      for (let k = j + 1; k < oldKids.length && !kept.has(k); k++) if (ranges[k]) last = k;
      const prev = keptBefore[j];
      const next = keptAfter[last];
      // (Two kept blocks that come to stand side by side and would run together are kept apart, see BLOCK_BREAK.)
      const together = prev >= 0 && next >= 0 && newIndex.get(prev) + 1 === newIndex.get(next) && this.runTogether(oldKids[prev], ranges[prev], oldKids[next], ranges[next]);
      // (Rows taken from right after a table's header go from the end of its delimiter row on.)
      if (prev === 0 && o.type.spec.tableRole === 'table') this.remove(lineBreakBefore(this.source, ranges[j].start), ranges[last].end, ranges[prev].start, false);
      else if (prev >= 0) this.remove(ranges[prev].end, ranges[last].end, ranges[prev].start, false, together ? this.breakAfter(ranges[prev], blank) : '');
      else if (next >= 0) this.remove(ranges[j].start, ranges[next].start, ranges[next].start, true);
      else return false;
      j = last;
    }

    // Kept children rewritten, new ones written next to their neighbours.
    const keptOld = (i) => (pair[i] >= 0 && ranges[pair[i]] ? pair[i] : -1);
    const newAfter = nearest(newKids.length, (i) => keptOld(i) >= 0, 1).map((i) => (i >= 0 ? pair[i] : -1));
    // (New blocks other than items are written all at once beforehand.)
    this.writer.writeAll?.(newKids.filter((child, i) => keptOld(i) < 0 && isWritten(child) && child.type.name !== 'list_item'));
    let before = -1;
    for (let i = 0; i < newKids.length; i++) {
      const j = pair[i];
      if (j >= 0 && ranges[j]) {
        // (What a child that cannot be rewritten in place spliced in goes before it is written over whole.)
        const made = this.splices.length;
        if (!this.node(oldKids[j], newKids[i], m, oldAt[j], newAt[i], n)) {
          this.splices.length = made;
          if (!this.replace(n, newKids[i], newAt[i], oldKids[j], ranges[j])) return false;
        }
        before = j;
        continue;
      }
      if (!isWritten(newKids[i])) continue; // an empty paragraph writes nothing
      // Insert after the closest kept sibling before, else before the closest after.
      const after = newAfter[i];
      const anchor = before >= 0 ? ranges[before] : after >= 0 ? ranges[after] : null;
      if (!anchor) return false;
      let text = this.write(n, newKids[i], newAt[i], before >= 0 ? ranges[before] : null, after >= 0 && before < 0, false, rangeOf(m));
      if (text === null) return false;
      const prefix = continuationPrefix(this.source, anchor.start);
      // (Two paragraphs without a blank line between them read as one, in a tight item too, and
      // a list that cannot interrupt a paragraph, one starting with an empty item, is more of its text:
      // where no blank line may stand, that item holds a space, see spaceEmptyItems.)
      const neighbour = before >= 0 ? newKids[i - 1] : newKids[i + 1];
      const [upper, lower] = before >= 0 ? [neighbour, newKids[i]] : [newKids[i], neighbour];
      const spaced = !blank && upper?.type.name === 'paragraph' && lower === newKids[i] && isList(lower) && isEmptyItem(lower.firstChild);
      if (spaced) text = text.replace(/^([ \t]*(?:[-*+]|\d{1,9}[.)]))[ \t]*(?=\n|$)/, '$1 &#x20;');
      const apart = blank || (upper?.type.name === 'paragraph' && (lower?.type.name === 'paragraph' || (lower && !spaced && cannotInterrupt(lower))));
      // (A paragraph right after a list where no blank line may stand would be more of the list's
      // last paragraph: what keeps two blocks apart goes between them, see BLOCK_BREAK.)
      const broken = !apart && isList(upper) && lower?.type.name === 'paragraph';
      const gap = this.eol + (apart ? blankPrefix(prefix) + this.eol : broken ? prefix + BLOCK_BREAK + this.eol : '');
      const body = withLineEnding(indentLines(text, prefix, '\n'), this.eol);
      if (before >= 0) this.splices.push({ from: anchor.end, to: anchor.end, text: gap + prefix + body });
      else this.splices.push({ from: anchor.start, to: anchor.start, text: body + gap + prefix });
    }
    if (o.type.spec.tableRole === 'table' && !this.delimiterRow(o, n, ranges[0])) return false;
    // (A list kept in place whose first item an edit emptied, after a paragraph where no blank line may stand.)
    for (let i = 1; i < newKids.length && !blank; i++) {
      const list = newKids[i];
      if (keptOld(i) < 0 || !isList(list) || newKids[i - 1].type.name !== 'paragraph' || !isEmptyItem(list.firstChild)) continue;
      const text = oldKids[pair[i]].firstChild?.firstChild;
      const range = text?.isTextblock && text.content.size ? rangeOf(this.originOf(text, null)) : null;
      if (range) this.splices.push({ from: range.end, to: range.end, text: '&#x20;' });
    }
    return true;
  }

  // A table's delimiter row (the line after its header row, at `header`
  // in the source), written anew when the alignment of its columns changed;
  // false when it is not found.
  delimiterRow(o, n, header) {
    const alignments = (table) => JSON.stringify(kids(table.firstChild).map((cell) => cell.attrs.alignment ?? null));
    if (alignments(o) === alignments(n)) return true;
    const line = header && /^(?:\r\n|\n|\r)[ \t>]*/.exec(this.source.slice(header.end));
    if (!line) return false;
    const from = header.end + line[0].length;
    const to = from + /^[^\r\n]*/.exec(this.source.slice(from))[0].length;
    const written = this.writer.write(n.type.create(n.attrs, [n.firstChild])).split('\n')[1];
    if (written === undefined) return false;
    this.splices.push({ from, to, text: written });
    return true;
  }

  // Whether blocks `upper` and `lower` (old children, at `a` and `b` in the
  // source), side by side, would run together: two lists written with the
  // same marker, or code written indented after a list or such code.
  runTogether(upper, a, lower, b) {
    const indented = (node, range) => node.type.spec.code && /^(?: {4}|\t)/.test(this.source.slice(range.start, range.start + 4));
    if (isList(upper) && isList(lower)) return upper.type === lower.type && itemMarker(this.source.slice(a.start, a.start + 16))?.char === itemMarker(this.source.slice(b.start, b.start + 16))?.char;
    return indented(lower, b) && (isList(upper) || indented(upper, a));
  }

  // What keeps a block at `range` apart from one after it that it would run
  // into: the separator on a line of its own (set apart by blank lines where
  // the blocks around are, see `blank`).
  breakAfter(range, blank) {
    const prefix = continuationPrefix(this.source, range.start);
    const gap = this.eol + (blank ? blankPrefix(prefix) + this.eol : '');
    return gap + prefix + BLOCK_BREAK;
  }

  // Removes source[from, to) but keeps any definitions in it (they apply to
  // the whole document); `between`, when given, goes where it was.
  remove(from, to, anchorStart, beforeNext, between = '') {
    const removed = this.source.slice(from, to);
    let text = between;
    if (/\]:/.test(removed)) {
      const definitions = this.definitionsIn(removed);
      if (definitions) {
        const prefix = continuationPrefix(this.source, anchorStart);
        const body = withLineEnding(indentLines(definitions, prefix, '\n'), this.eol);
        text = beforeNext ? body + this.eol + blankPrefix(prefix) + this.eol + prefix : this.eol + blankPrefix(prefix) + this.eol + prefix + body;
      }
    }
    this.splices.push({ from, to, text });
  }

  // Writes `o`'s replacement `child` of `parent` (at `at` in the new block) over its source.
  replace(parent, child, at, o, range) {
    const text = this.write(parent, child, at, range, false, true);
    if (text === null) return false;
    const prefix = continuationPrefix(this.source, range.start);
    this.splices.push({ from: range.start, to: range.end, text: withLineEnding(indentLines(text, prefix, '\n'), this.eol) });
    return true;
  }

  // Markdown for a child of `parent`, at `at` in the new block. A list item
  // is written as a one-item list with the marker of its neighbour at
  // `nearRange` (its own old version when `same`): the next number after it,
  // or the list's start when it goes first. A list put into a list item (an
  // indented item) takes the item's own marker, so the list keeps one bullet
  // (or delimiter) throughout.
  write(parent, child, at, nearRange, goesFirst, same = false, parentRange = null) {
    if (parent.type.spec.tableRole === 'table' && child.type.spec.tableRole === 'row') return this.writeRow(parent, child);
    if (child.type.name !== 'list_item') {
      const group = child.type.spec.group ?? '';
      if (!group.split(' ').includes('block')) return null;
      return this.writeAnew(child, at, parent.type.name === 'list_item' && parentRange ? this.markerOptions(child, parentRange) : {});
    }
    const marker = nearRange ? this.source.slice(nearRange.start, nearRange.start + 12) : '';
    // (The item stands in the list written around it one position after the list's start.)
    if (parent.type.name === 'ordered_list') {
      const m = ORDERED_MARKER.exec(marker);
      let number = parent.attrs.order;
      if (m && !goesFirst) number = Number(m[1]) + (same ? 0 : 1);
      const list = parent.type.create({ ...parent.attrs, order: number }, child);
      return this.writeAnew(list, at - 1, m ? this.markerOptions(parent, nearRange) : {});
    }
    return this.writeAnew(parent.type.create(parent.attrs, child), at - 1, nearRange ? this.markerOptions(parent, nearRange) : {});
  }

  // A table's row written on its own line, its cells padded to its own
  // text: the rows around it, and the delimiter row, as they were. (A body
  // row as the last line of a table of it under a header of empty cells,
  // the header as the first line of a table of it alone.)
  writeRow(table, row) {
    const header = table.firstChild;
    if (row === header) return /^[^\n]*/.exec(this.writer.write(table.type.create(table.attrs, [row])))[0];
    const cells = [];
    header.forEach((cell) => cells.push(cell.type.createAndFill(cell.attrs)));
    const text = this.writer.write(table.type.create(table.attrs, [header.type.create(header.attrs, cells), row]));
    return /[^\n]*$/.exec(text)[0];
  }

  // A block written anew, keeping the spelling of its text where it can.
  writeAnew(node, at, overrides) {
    return this.respelling?.write(node, at, overrides, this.strict) ?? this.writer.write(node, overrides);
  }

  // The writer's options that give `list` the marker the source at `range`
  // starts with, and the spacing after it.
  markerOptions(list, range) {
    const marker = itemMarker(this.source.slice(range.start, range.start + 16));
    const ordered = list.type.name === 'ordered_list';
    if (!marker || (list.type.name !== 'bullet_list' && !ordered) || ordered !== /[.)]/.test(marker.char)) return {};
    const options = ordered ? { bulletOrdered: marker.char } : { bullet: marker.char };
    return marker.indent ? { ...options, listItemIndent: marker.indent } : options;
  }

  result() {
    const splices = this.splices
      .map((s, k) => ({ ...s, k }))
      .sort((a, b) => a.from - b.from || a.to - b.to || a.k - b.k);
    let out = '';
    let at = 0;
    for (const s of splices) {
      if (s.from < at) return null;
      // (White space put in at the end of a line of text is no part of the line when read: it is written as
      // character references. In code it is kept as it is, where a reference would be text of the code.)
      const text = !s.code && /^(?:\r\n|\n|\r)/.test(this.source.slice(s.to, s.to + 2)) ? s.text.replace(/[ \t]+$/, spaceReferences) : s.text;
      out += this.source.slice(at, s.from);
      // (And so is white space that a line ending put in comes to end a line after.)
      if (!s.code && s.from > at && /^(?:\r\n|\n|\r)/.test(text)) out = out.replace(/[ \t]+$/, spaceReferences);
      out += text;
      at = s.to;
    }
    return out + this.source.slice(at);
  }
}

// Where the line ending before the line holding `offset` starts.
function lineBreakBefore(source, offset) {
  const start = lineStart(source, offset);
  return start - (source.slice(start - 2, start) === '\r\n' ? 2 : start > 0 ? 1 : 0);
}

// A paragraph or heading split right before or after a line break starts
// or ends with it, and a line ending there would end nothing and vanish: a
// soft break is written as its character reference, as the writer writes
// one there, and a hard one (no Markdown ends a block with one) is left out.
// White space an edit left at its start is written as character references
// too (read, it would be no part of the text).
function textEdges(text) {
  return text
    .replace(/^[ \t]+/, spaceReferences)
    .replace(/^(?:\r\n|\n|\r)/, '&#10;')
    .replace(/(\\| {2,})?(?:\r\n|\n|\r)$/, (_line, hard) => (hard ? '' : '&#10;'));
}

// Lines of `text` after its first without what stands for `prefix` (the
// markers and indentation of the blocks around) at their start, joined with "\n".
function withoutPrefix(text, prefix) {
  return text.split(/\r\n|\n|\r/).map((line, i) => {
    if (i === 0) return line;
    let k = 0;
    while (k < prefix.length && (line[k] === ' ' || line[k] === '\t' || line[k] === '>')) k++;
    return line.slice(k);
  }).join('\n');
}

// `oldNode`'s block nodes mapped to the mdast `fresh` (the same content read
// again, its nodes' mdast in `origins`) holds for them; null when `fresh`
// shows something else.
function originsFrom(oldNode, fresh, origins) {
  if (!fresh || !sameContent(fresh, oldNode)) return null;
  const out = new Map();
  const walk = (o, f) => {
    if (origins.has(f)) out.set(o, origins.get(f));
    for (let i = 0; i < o.childCount; i++) walk(o.child(i), f.child(i));
  };
  walk(oldNode, fresh);
  return out;
}

// The ways an edited block is written in place, tried in this order until
// one reads back as the block: changes spliced into the runs of text they
// lie in; the same escaping all that could read otherwise; the same with
// each change taking in the character on either side; and changed blocks
// written whole. Each of the first three is tried with the text in what is
// written anew that comes from loaded textblocks kept as it was written
// there, and then, when that was done, without.
const REWRITES = [{ inline: true }, { inline: true, strict: true }, { inline: true, strict: true, widened: true }, { inline: false }];

// Writes an edited top-level block from the source of its old version.
export class BlockRewriter {
  constructor({ schema, remark, writer }) {
    this.schema = schema;
    this.remark = remark;
    this.writer = writer;
    // Origins of each loaded block, read once: every save rewrites from the
    // loaded source, and reading a long block costs as much as writing it.
    this.origins = new WeakMap();
  }

  // Reads Markdown as the editor does, in one piece; its last `suffix`
  // characters are the document's definitions it uses (see suffixFor).
  read(text, origins = null, suffix = '') {
    return readMarkdown(text, { schema: this.schema, remark: this.remark, minChunk: Infinity, origins, definedAfter: suffix.length });
  }

  // The definitions of a stretch of source, as Markdown lines ('' for none).
  definitionsIn(text) {
    return definitionsText(definitionsIn(text, this.remark));
  }

  // What `text` is read with so that the document's definitions it uses
  // are in effect: those, a blank line after it.
  suffixFor(text, context) {
    const used = definitionsUsedIn(text, context.definitions, this.remark);
    return used ? context.eol + context.eol + used : '';
  }

  // The blocks `text` reads as (the document's definitions in effect).
  blocksOf(text, context) {
    const suffix = this.suffixFor(text, context);
    const { doc, groups } = this.read(text + suffix, null, suffix);
    const count = groups.filter((g) => g.start < text.length).reduce((sum, g) => sum + g.size, 0);
    const out = [];
    for (let i = 0; i < count; i++) out.push(doc.child(i));
    return out;
  }

  // Whether `text` reads back as exactly `nodes` (one node or a list).
  readsAs(text, nodes, context) {
    const want = [nodes].flat();
    const blocks = this.blocksOf(text, context);
    return blocks.length === want.length && blocks.every((b, i) => sameContent(b, want[i], true));
  }

  // Maps the old node and its descendants to the mdast they were read from:
  // `loaded` when the block kept them from loading (a long block does, see
  // block-sources.js), else its source read again the first time it is
  // asked for.
  originsOf(oldNode, source, context, loaded = null) {
    const suffix = this.suffixFor(source, context);
    const kept = this.origins.get(oldNode);
    if (kept?.source === source && kept.suffix === suffix) return kept.origins;
    const origins = loaded?.has(oldNode) ? loaded : this.readOrigins(oldNode, source, suffix);
    this.origins.set(oldNode, { source, suffix, origins });
    return origins;
  }

  readOrigins(oldNode, source, suffix) {
    const origins = new Map();
    const { doc } = this.read(source + suffix, origins, suffix);
    return originsFrom(oldNode, doc.firstChild, origins);
  }

  // Reads the origins of many loaded blocks (`records`) at once, their texts
  // put together: a read costs far more to set up than a short block costs
  // to read, and a block made of thousands (a whole note made a list) would
  // otherwise be read once for each. A block that does not read there as it
  // did is left to be read on its own.
  readOriginsTogether(records, context) {
    const wanted = records.filter((record) => record.group.size === 1 && !record.group.origins && this.origins.get(record.node)?.source !== record.group.text);
    if (wanted.length < 2) return;
    const starts = [];
    let text = '';
    for (const record of wanted) {
      starts.push(text.length);
      text += `${record.group.text}\n\n${BLOCK_BREAK}\n\n`;
    }
    const origins = new Map();
    const suffix = this.suffixFor(text, context);
    const { doc, groups } = this.read(text + suffix, origins, suffix);
    const seen = new Set();
    // (Each text's block is the first that starts in it: a comment between two that need none is a block too.)
    let g = 0;
    wanted.forEach((record, i) => {
      while (g < groups.length && groups[g].start < starts[i]) g++;
      const group = groups[g];
      if (!group || group.start >= starts[i] + record.group.text.length) return;
      const out = originsFrom(record.node, doc.maybeChild(group.first), origins);
      if (!out) return;
      for (const mdast of new Set(out.values())) shiftOffsets(mdast, -starts[i], seen);
      // (Each is kept under the definitions it uses itself, as originsOf looks it up.)
      this.origins.set(record.node, { source: record.group.text, suffix: this.suffixFor(record.group.text, context), origins: out });
    });
  }

  // Where the text of a top-level textblock (`oldNode`, read from `source`)
  // starts, after the block's own marker ("# "); null when unknown.
  textStart(oldNode, source, context, loaded) {
    const start = this.originsOf(oldNode, source, context, loaded)?.get(oldNode)?.position?.start?.offset;
    if (start === undefined) return null;
    const marker = oldNode.type.name === 'heading' ? ATX_OPENING.exec(source.slice(start)) : null;
    return start + (marker?.[0].length ?? 0);
  }

  // Where such a block can be cut in two at or next to content position
  // `pos`, moving to `side` (see blockCut): { pos, offset }, or null.
  cut(oldNode, source, context, loaded, pos, side) {
    const mdast = this.originsOf(oldNode, source, context, loaded)?.get(oldNode);
    return mdast ? blockCut(oldNode, mdast, source, pos, side) : null;
  }

  // The new source of `newNode`, edited from `oldNode` whose source is
  // `source`; null when no in-place rewrite reads back as `newNode`.
  // `stretches` tell which parts of `newNode` are untouched copies of which
  // parts of `oldNode` (see Rewrite); `context` holds the file's line ending
  // and definitions; `loaded` the origins the block kept from loading, if any.
  rewrite(oldNode, newNode, source, stretches, context, loaded = null, respelling = null, references = null) {
    const origins = this.originsOf(oldNode, source, context, loaded);
    if (!origins) return null;
    // (A block that shows what its loaded one showed, as after Undo, is that one's source, which
    // reads as it, the origins tell: nothing of it needs writing or reading again.)
    if (sameContent(oldNode, newNode)) return source;
    const tried = new Set();
    for (const options of REWRITES) {
      // (Text kept as it was written can fail to read back beside what is written anew: tried again without.)
      for (const spelled of [true, false]) {
        const rewrite = new Rewrite({ source, origins, writer: this.writer, eol: context.eol, definitionsIn: (t) => this.definitionsIn(t), stretches, respelling: options.inline ? respelling : null, spelled, references, ...options });
        let text = rewrite.node(oldNode, newNode, null, 0, 0) ? rewrite.result() : null;
        if (text !== null && newNode.isTextblock && !newNode.type.spec.code) text = textEdges(text);
        if (text !== null && !tried.has(text)) {
          tried.add(text);
          if (this.readsBackQuietly(source, rewrite.splices, text) || this.listReadsBack(oldNode, newNode, origins, rewrite.splices, source, text, context) || this.readsAs(text, newNode, context)) return text;
          const loose = isList(newNode) && newNode.attrs.spread ? this.loosened(text, oldNode, newNode, context.eol) : null;
          if (loose !== null && this.readsAs(loose, newNode, context)) return loose;
        }
        if (!rewrite.usedSpelling) break;
      }
    }
    return null;
  }

  // A loose list an edit took its blank lines from (a deletion that joined
  // two items across the only one) reads back tight: it gets a blank line
  // before the first item the edit changed (or the second, when that is the
  // first), where the items before it keep theirs. Null when there is none.
  loosened(text, oldNode, newNode, eol) {
    const changed = oldNode.content.findDiffStart(newNode.content);
    if (changed === null || newNode.childCount < 2) return null;
    const k = Math.max(1, newNode.content.findIndex(changed).index);
    if (k >= newNode.childCount) return null;
    const origins = new Map();
    const item = this.read(text, origins).doc.firstChild?.maybeChild(k);
    const start = rangeOf(item && origins.get(item))?.start;
    if (start === undefined) return null;
    const line = lineIndentStart(text, start);
    return text.slice(0, line) + eol + text.slice(line);
  }

  // The Markdown of textblock `n`'s content (at nPos in the block being
  // written) from the source of the loaded textblock `o` it comes from (at
  // oPos in `oldNode`, read from `source`; `stretches` and the rest as for
  // rewrite): `o`'s content as written, with only what changed written anew
  // and its later lines without the markers of the blocks `o` stood in
  // (the block written around it gives them theirs), its edges written as
  // a block's are (see textEdges); null when it cannot be.
  inlineSource(oldNode, source, stretches, context, loaded, o, oPos, n, nPos, strict, respelling = null) {
    if (o.type.spec.code || n.type.spec.code) return null;
    const origins = this.originsOf(oldNode, source, context, loaded);
    const m = origins?.get(o);
    if (!rangeOf(m)) return null;
    const first = blockCut(o, m, source, 0, 1);
    const last = blockCut(o, m, source, o.content.size, -1);
    if (!first || !last) return null;
    // (With `respelling`, text written anew keeps the spelling of what in it comes from loaded textblocks, see writeFragment.)
    const rewrite = new Rewrite({ source, origins, writer: this.writer, eol: context.eol, definitionsIn: (t) => this.definitionsIn(t), stretches, inline: true, strict, respelling, spelled: Boolean(respelling) });
    if (!rewrite.textblock(o, n, m, oPos, nPos) || rewrite.splices.some((s) => s.from < first.offset || s.to > last.offset)) return null;
    const text = rewrite.result();
    if (text === null) return null;
    const inline = text.slice(first.offset, last.offset + text.length - source.length);
    return textEdges(withoutPrefix(inline, continuationPrefix(source, m.position.start.offset)));
  }

  // How the links and pictures of loaded block `oldNode` (read from
  // `source`) were written, as the writer's `references` (see
  // MarkdownWriter.writeInline).
  referencesOf(oldNode, source, context, loaded) {
    const out = new Map();
    const seen = new Set();
    const walk = (mdast) => {
      if (!mdast || seen.has(mdast)) return;
      seen.add(mdast);
      if (mdast.type === 'link' || mdast.type === 'image') keepSpelling(out, mdast, source);
      mdast.children?.forEach(walk);
    };
    this.originsOf(oldNode, source, context, loaded)?.forEach(walk);
    return out;
  }

  // The Markdown of block `o` in `oldNode` (read from `source`), its later
  // lines without the markers of the blocks `o` stood in (the block written
  // around it gives them theirs), lines joined with "\n"; null when unknown.
  blockSource(oldNode, source, context, loaded, o) {
    const m = this.originsOf(oldNode, source, context, loaded)?.get(o);
    const range = rangeOf(m);
    if (!range || (o.isTextblock && !o.type.spec.code && m.type !== 'paragraph' && m.type !== 'heading')) return null;
    // (The paragraph of a task can be read as starting at its box: it is the item's.)
    const box = m.type === 'paragraph' ? /^\[[ xX]\][ \t]+/.exec(source.slice(range.start, range.end)) : null;
    const start = box && (m.children?.[0]?.position?.start?.offset ?? -1) >= range.start + box[0].length ? range.start + box[0].length : range.start;
    return withoutPrefix(source.slice(start, range.end), continuationPrefix(source, start));
  }

  // The Markdown of textblock `o`'s content [from, to) (`o` in `oldNode`,
  // read from `source`), narrowed to where its source can be cut (see
  // blockCut): { from, to, text }, its later lines without the markers of
  // the blocks `o` stood in; null when nothing of it can be cut out.
  partSource(oldNode, source, context, loaded, o, from, to) {
    if (o.type.spec.code) return null;
    const m = this.originsOf(oldNode, source, context, loaded)?.get(o);
    if (!rangeOf(m)) return null;
    const left = blockCut(o, m, source, from, 1);
    const right = blockCut(o, m, source, to, -1);
    if (!left || !right || left.pos < from || right.pos > to || left.pos >= right.pos) return null;
    const text = withoutPrefix(source.slice(left.offset, right.offset), continuationPrefix(source, m.position.start.offset));
    return { from: left.pos, to: right.pos, text };
  }

  // Whether a list rewritten in place reads back as `newNode` from the
  // stretch the splices lie in alone: the items from an untouched one before
  // the first splice to an untouched one after the last, read on their own,
  // are the new list's items there, and those around them are the old ones
  // untouched (a list of many items is not read again whole for an edit of
  // a few). True, or null when that cannot tell (the whole is read then).
  listReadsBack(oldNode, newNode, origins, splices, source, text, context) {
    if (!isList(oldNode) || oldNode.type !== newNode.type || !splices.length) return null;
    // (A definition written anew could define a label used outside the stretch.)
    if (splices.some((splice) => splice.text.includes(']:'))) return null;
    const items = kids(oldNode).map((item) => rangeOf(origins.get(item)));
    if (items.some((range) => !range)) return null;
    let from = Infinity;
    let to = -Infinity;
    for (const splice of splices) {
      from = Math.min(from, splice.from);
      to = Math.max(to, splice.to);
    }
    let first = -1;
    while (first + 1 < items.length && items[first + 1].end < from) first++;
    let last = items.length;
    while (last - 1 >= 0 && items[last - 1].start > to) last--;
    if (first < 0 && last >= items.length) return null;
    const start = first >= 0 ? lineIndentStart(source, items[first].start) : 0;
    const end = (last < items.length ? items[last].end : source.length) + text.length - source.length;
    const inFirst = Math.max(first, 0);
    const after = last < items.length ? items.length - 1 - last : 0;
    const inEnd = newNode.childCount - after;
    if (inEnd <= inFirst) return null;
    for (let k = 0; k < inFirst; k++) if (!sameContent(oldNode.child(k), newNode.child(k))) return null;
    for (let k = 0; k < after; k++) if (!sameContent(oldNode.child(last + 1 + k), newNode.child(inEnd + k))) return null;
    const blocks = this.blocksOf(text.slice(start, end), context);
    const read = blocks[0];
    if (blocks.length !== 1 || read.type !== newNode.type || read.childCount !== inEnd - inFirst) return null;
    if (first < 0 && read.attrs.order !== newNode.attrs.order) return null;
    // Looseness belongs to the whole list: the stretch tells it when the rest was tight, or when it is loose itself.
    if (oldNode.attrs.spread ? !(read.attrs.spread && newNode.attrs.spread) : read.attrs.spread !== newNode.attrs.spread) return null;
    for (let k = 0; k < read.childCount; k++) if (!sameContent(read.child(k), newNode.child(inFirst + k), true)) return null;
    return true;
  }

  // Whether a quiet edit (see quiet-edit.js) reads back as `newNode`, from
  // the words around each splice alone (or, in code, from the lines it
  // touches); false when the edit is not quiet. `text` is the new source.
  readsBackQuietly(source, splices, text) {
    if (!splices.length) return false;
    const prose = splices.filter((splice) => !splice.code);
    if (prose.length < splices.length && !isQuietCodeEdit(source, splices, text)) return false;
    if (!prose.length) return true;
    const stretches = quietStretches(source, text, splices);
    if (!stretches) return false;
    return stretches.every((stretch) => {
      const words = this.read(stretch.text).doc.firstChild;
      const written = stretch.block.content.cut(stretch.from, stretch.to);
      if (words?.type.name !== 'paragraph' || words.childCount !== 1 || words.firstChild.marks.length) return false;
      if (written.childCount === 0) return false;
      const marks = written.firstChild.marks;
      let same = true;
      written.forEach((child) => { same &&= child.isText && Mark.sameSet(child.marks, marks); });
      return same && words.textContent === stretch.before + written.textBetween(0, written.size) + stretch.after;
    });
  }
}
