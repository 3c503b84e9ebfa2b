// A block written anew keeps the spelling of what in it the user did not
// change. A block is written anew when it cannot be written as an edit of
// the source of the loaded block it comes from: its kind changed (a
// paragraph wrapped in a quote or a list, an item or a quote's text lifted
// out, a list made another kind), or it was put into one written anew. Each
// block in it that is an untouched copy of a loaded one (see provenance.js)
// is written as that one's source, its lines but for what started them
// there (a code block keeps its fence or indentation, a table its padding,
// a list its markers, a heading its underline); each paragraph and heading
// in it that comes from a loaded one otherwise is written from that one's
// source, with only what changed written anew (see
// BlockRewriter.inlineSource). The writer writes the block around those:
// references, escapes and character references stay as they were.
import { Fragment } from '@milkdown/kit/prose/model';
import { spelledText, keptBlock } from './writer.js';
import { stretchesOf, asOneLine, baseFor } from './assembly.js';
import { firstEndingAfter } from './provenance.js';
import { itemMarker } from './source-text.js';

// The loaded block that starts at position `pos` of a loaded block
// (positions count from before the block's opening token), or null.
function blockAt(block, pos) {
  if (pos === 0) return block;
  const node = pos > 0 && pos <= block.content.size ? block.nodeAt(pos - 1) : null;
  return node && !node.isInline ? node : null;
}

// The loaded textblock at position `pos` of a loaded block (positions count
// from before the block's opening token), with its position; null when
// `pos` lies in none.
function textblockAt(block, pos) {
  if (block.isTextblock) return pos >= 1 && pos <= block.content.size + 1 ? { node: block, pos: 0 } : null;
  if (pos < 1 || pos > block.content.size + 1) return null;
  const $pos = block.resolve(pos - 1);
  return $pos.depth > 0 && $pos.parent.isTextblock ? { node: $pos.parent, pos: $pos.before() + 1 } : null;
}

// The marks `shown` has on all of it besides those of `old`, when it is
// `old` with those put on (null when it is not, or when they would make
// code of Markdown).
function addedMarks(old, shown) {
  if (old.size !== shown.size || !old.childCount) return null;
  const added = shown.firstChild.marks.filter((mark) => !mark.isInSet(old.firstChild.marks));
  if (added.some((mark) => mark.type.spec.code)) return null;
  const marked = [];
  old.forEach((child) => marked.push(child.mark(added.reduce((set, mark) => mark.addToSet(set), child.marks))));
  return Fragment.fromArray(marked).eq(shown) ? added : null;
}

const isItemBlock = (node) => node.type.name === 'list_item';

// The writer's option that sets the marker of each kind of list.
const LIST_OPTIONS = { bullet_list: 'bullet', ordered_list: 'bulletOrdered' };

export class Respelling {
  // `pieces` are those of the top-level block being written (see
  // provenance.js); `rewriter` the BlockRewriter, `writer` the
  // MarkdownWriter, `context` what reading one block needs.
  constructor(pieces, { rewriter, writer, context }) {
    this.pieces = [...pieces].sort((a, b) => a.at - b.at);
    Object.assign(this, { rewriter, writer, context });
    this.stretches = null;
    // Where loaded textblocks can be cut, for putting one together from parts of several.
    this.cuts = {
      cut: (record, at, side) => rewriter.cut(record.node, record.group.text, context, record.group.origins, at, side),
      textStart: (record) => rewriter.textStart(record.node, record.group.text, context, record.group.origins),
      partSource: (record, textblock, from, to) => rewriter.partSource(record.node, record.group.text, context, record.group.origins, textblock, from, to),
      references: (record) => rewriter.referencesOf(record.node, record.group.text, context, record.group.origins),
    };
  }

  // The Markdown of `node`, which stands at `at` in that block, written
  // anew (with the writer's `overrides`) but for what in it comes from
  // loaded blocks (without `withTexts`, only the blocks in it that are
  // untouched copies of loaded ones); null when nothing does.
  write(node, at, overrides = {}, strict = false, withTexts = true) {
    // (A block that is an untouched copy of a loaded one is that one's source.)
    const whole = node.type.spec.tableRole && node.type.spec.tableRole !== 'table' ? null : this.keptSource(node, at);
    if (whole !== null) return whole;
    const texts = new Map();
    const markers = {};
    const loaded = [];
    const kept = new Map();
    this.collect(node, at, withTexts ? loaded : [], markers, kept);
    const asWritten = loaded.map((text) => this.asWritten(text));
    // (The sources of the loaded blocks that must be read again are read in one go.)
    const unread = loaded.filter((_text, k) => asWritten[k] === null);
    if (unread.length > 1) this.rewriter.readOriginsTogether([...new Set(unread.map((text) => text.record))], this.context);
    // (A text emptied has no spelling to keep: the writer writes what its block needs then.)
    loaded.forEach((text, k) => {
      // (A heading is one line: the line endings of a paragraph's text in it are written as references.)
      let written = asWritten[k] ?? this.edited(text, strict);
      if (written && text.node.type.name === 'heading') written = asOneLine(written);
      if (written) texts.set(text.pos, written);
    });
    if (!texts.size && !kept.size) return null;
    const list = [];
    const blocks = [];
    const spelled = this.withStandIns(node, at, texts, list, kept, blocks);
    return this.writer.writeSpelled(spelled, list, { ...markers, ...overrides }, blocks);
  }

  // The blocks in `node` (at `pos`, which is not one itself) that are
  // untouched copies of loaded ones, or loaded blocks edited (see
  // editedSource), each with its source, by position, into `kept`; the textblocks in it that come from loaded ones otherwise,
  // each { node, pos, record, old, oldPos }, into `loaded`; the markers the
  // first loaded list of each kind among them was written with, into
  // `markers` (the writer's options). A table's rows and cells are left
  // out: the table is written around them, and text is escaped otherwise
  // in a cell.
  collect(node, pos, loaded, markers, kept, top = true, tight = false) {
    const source = top || (node.type.spec.tableRole && node.type.spec.tableRole !== 'table') ? null : this.keptSource(node, pos, tight) ?? this.editedSource(node, pos);
    if (source !== null) {
      kept.set(pos, source);
      return;
    }
    const option = LIST_OPTIONS[node.type.name];
    if (option && !(option in markers)) {
      const marker = this.markerOf(node, pos);
      if (marker) markers[option] = marker.char;
      if (marker?.indent && !('listItemIndent' in markers)) markers.listItemIndent = marker.indent;
    }
    if (node.isTextblock) {
      if (node.type.spec.code) return;
      const from = pos + 1;
      const at = this.loadedIn(from, from + node.content.size);
      const old = at && textblockAt(at.record.node, at.pos);
      if (old && !old.node.type.spec.code) loaded.push({ node, pos, record: at.record, old: old.node, oldPos: old.pos });
      return;
    }
    if (node.isLeaf || node.type.spec.tableRole) return;
    // (In an item of a tight list, or one whose blocks stand without blank lines, none may stand
    // between its blocks: before each but the first written.)
    const inTight = node.type.name === 'list_item' ? !node.attrs.spread || tight : LIST_OPTIONS[node.type.name] ? !node.attrs.spread : false;
    let written = false;
    node.forEach((child, offset) => {
      this.collect(child, pos + 1 + offset, loaded, markers, kept, false, inTight && (written || !isItemBlock(node)));
      written ||= !(child.type.name === 'paragraph' && child.content.size === 0);
    });
  }

  // The source of the loaded block that `node` (at `pos`) is an untouched
  // copy of, whole, without what started its lines where it stood (see
  // BlockRewriter.blockSource); null when it is none.
  // With `tight`, where no blank line may stand (see collect): an item whose
  // blocks stood apart there, or code written indented, which needs one
  // before it, is none.
  keptSource(node, pos, tight = false) {
    const piece = this.pieces[this.firstPieceEndingAfter(pos)];
    if (!piece || piece.marked || piece.at > pos || piece.at + piece.to - piece.from < pos + node.nodeSize) return null;
    const { record } = piece;
    const old = blockAt(record.node, piece.from + pos - piece.at);
    if (!old || old.type !== node.type || old.nodeSize !== node.nodeSize || !old.eq(node)) return null;
    if (tight && old.type.name === 'list_item' && old.attrs.spread) return null;
    const { group } = record;
    const source = old === record.node ? (group.size === 1 ? group.text.split(/\r\n|\n|\r/).join('\n') : null)
      : this.rewriter.blockSource(record.node, group.text, this.context, group.origins, old);
    return source !== null && tight && old.type.spec.code && /^(?: {4}|\t)/.test(source) ? null : source;
  }

  // The source of a loaded block that `node` (at `pos`, a list, a quote or a
  // table) is that block edited: `node`'s start stands where that block's
  // did (as far as its first untouched stretch tells), and some block in it
  // is an untouched copy of one in that block. Its source with only what
  // changed written anew (see BlockRewriter.rewrite), lines joined with
  // "\n", or null.
  editedSource(node, pos) {
    if (node.isTextblock) return null;
    const own = this.piecesWithin(pos, node.nodeSize).filter((piece) => !piece.marked);
    if (!own.length) return null;
    // (The innermost loaded block of its kind that holds its first untouched stretch.)
    const { record } = own[0];
    const $first = record.node.resolve(Math.max(0, Math.min(own[0].from - 1, record.node.content.size)));
    let depth = $first.depth;
    while (depth > 0 && $first.node(depth).type !== node.type) depth--;
    const old = $first.node(depth);
    if (old.type !== node.type) return null;
    const start = depth === 0 ? 0 : $first.before(depth) + 1;
    const inside = own.filter((piece) => piece.record === record && piece.from >= start && piece.to <= start + old.nodeSize);
    // (A block that only shares its opening with the loaded one, all its blocks new, is no edit of it.)
    let kept = false;
    node.forEach((child, offset) => {
      kept ||= inside.some((piece) => piece.at <= 1 + offset && piece.at + piece.to - piece.from >= 1 + offset + child.nodeSize);
    });
    if (!kept) return null;
    const { group } = record;
    const source = old === record.node ? (group.size === 1 ? group.text : null) : this.rewriter.blockSource(record.node, group.text, this.context, group.origins, old);
    if (source === null) return null;
    const stretches = inside.map((piece) => ({ o: piece.from - start, n: piece.at, len: piece.to - piece.from }));
    // (What is written anew in it keeps the spelling of what comes from loaded blocks, as here.)
    const within = new Respelling(this.piecesWithin(pos, node.nodeSize), { rewriter: this.rewriter, writer: this.writer, context: this.context });
    const text = this.rewriter.rewrite(old, node, source, stretches, this.context, old === record.node ? group.origins : null, within);
    // (Its lines keep their indentation, as a kept block's do: a list's later items stand where its first does.)
    return text === null ? null : text.split(/\r\n|\n|\r/).join('\n');
  }

  // A paragraph read on its own and shown as it was is its text as written:
  // nothing of it needs reading again.
  asWritten({ node, record, old }) {
    if (old !== record.node || old.type.name !== 'paragraph' || !node.content.eq(old.content)) return null;
    return record.group.text.replace(/^[ \t]+/, '').split(/\r\n|\n|\r/).join('\n');
  }

  // The Markdown of a textblock's text edited from the loaded one's source,
  // or null. A paragraph made of parts of several loaded textblocks (text
  // dragged or pasted into another's) is edited from their sources put
  // together (see assembly.js).
  edited({ node, pos, record, old, oldPos }, strict) {
    const own = this.piecesWithin(pos, node.nodeSize);
    if (own.some((piece) => piece.record !== record)) {
      const base = baseFor(node, own, this.cuts);
      const text = base && this.rewriter.rewrite(base.record.node, node, base.record.group.text, base.stretches, this.context, null, null, base.record.references);
      // (A heading's text is what follows its marker.)
      const content = text && node.type.name === 'heading' ? /^[ \t]*#{1,6}(?:[ \t]+|$)([^\r\n]*)$/.exec(text)?.[1] : text;
      if (content) return content.replace(/^[ \t]+/, '').split(/\r\n|\n|\r/).join('\n');
    }
    const { group } = record;
    const text = this.rewriter.inlineSource(record.node, group.text, this.stretchesOf(record), this.context, group.origins, old, oldPos, node, pos, strict, this);
    // (Read back as a paragraph's text of its own, it must be this one's.)
    const paragraph = node.type.name === 'paragraph' ? node : this.writer.schema.nodes.paragraph.create(null, node.content);
    return text !== null && this.rewriter.readsAs(text, paragraph, this.context) ? text : null;
  }

  // The pieces of [pos, pos + size) of the block, with positions from `pos`.
  piecesWithin(pos, size) {
    const out = [];
    for (let k = this.firstPieceEndingAfter(pos); k < this.pieces.length && this.pieces[k].at < pos + size; k++) {
      const piece = this.pieces[k];
      const from = Math.max(pos, piece.at);
      const to = Math.min(pos + size, piece.at + piece.to - piece.from);
      if (from < to) out.push({ ...piece, from: piece.from + from - piece.at, to: piece.from + to - piece.at, at: from - pos });
    }
    return out;
  }

  // The stretches of the block from `record` (made for all records at once).
  stretchesOf(record) {
    if (!this.stretches) {
      const byRecord = new Map();
      for (const piece of this.pieces) {
        if (!byRecord.has(piece.record)) byRecord.set(piece.record, []);
        byRecord.get(piece.record).push(piece);
      }
      this.stretches = new Map([...byRecord].map(([loaded, pieces]) => [loaded, stretchesOf(pieces, loaded)]));
    }
    return this.stretches.get(record);
  }

  // `node` (at `pos`) with a stand-in for the text of each textblock that
  // `texts` holds Markdown for (by position), that Markdown put in `list`,
  // and one for each block `kept` holds a source for, that block and its
  // source put in `blocks` (see MarkdownWriter.writeSpelled).
  withStandIns(node, pos, texts, list, kept, blocks) {
    if (kept.has(pos)) {
      blocks.push({ node, source: kept.get(pos) });
      return keptBlock(this.writer.schema, blocks.length - 1);
    }
    if (node.isTextblock) {
      if (!texts.has(pos)) return node;
      list.push(texts.get(pos));
      return node.type.create(node.attrs, spelledText(this.writer.schema, list.length - 1), node.marks);
    }
    if (node.isLeaf || node.type.spec.tableRole) return node;
    const children = [];
    let changed = false;
    node.forEach((child, offset) => {
      const made = this.withStandIns(child, pos + 1 + offset, texts, list, kept, blocks);
      changed ||= made !== child;
      children.push(made);
    });
    return changed ? node.copy(Fragment.fromArray(children)) : node;
  }

  // `fragment`, a stretch of a textblock's content at `at` in the block,
  // with a stand-in (see spelledText) for each part of it that comes from a
  // loaded textblock, whose Markdown is put in `texts`: the part's text as it
  // was written there, cut where that can be cut, with the marks put on all
  // of it since written around it. With `oneLine` (a heading, a table's
  // cell) its line endings are written as character references. Null when
  // no part comes from one.
  spelledIn(fragment, at, { oneLine = false } = {}) {
    const end = at + fragment.size;
    const parts = [];
    for (let k = this.firstPieceEndingAfter(at); k < this.pieces.length && this.pieces[k].at < end; k++) {
      const piece = this.pieces[k];
      const from = Math.max(at, piece.at, parts[parts.length - 1]?.end ?? at);
      const to = Math.min(end, piece.at + piece.to - piece.from);
      const old = from < to && piece.record.group.size === 1 ? textblockAt(piece.record.node, piece.from + from - piece.at) : null;
      if (!old) continue;
      // (Content offsets in the loaded textblock.)
      const start = piece.from + from - piece.at - old.pos - 1;
      const { group } = piece.record;
      const cut = this.rewriter.partSource(piece.record.node, group.text, this.context, group.origins, old.node, start, Math.min(start + to - from, old.node.content.size));
      const text = cut && (oneLine ? asOneLine(cut.text) : cut.text);
      if (!text) continue;
      const offset = from - at + cut.from - start;
      const marks = addedMarks(old.node.content.cut(cut.from, cut.to), fragment.cut(offset, offset + cut.to - cut.from));
      // (A mark's delimiter beside a line ending could neither open nor close: such a part is written anew.
      // White space at the end or start of a line is no part of it when read: written as it was, it is lost.)
      if (marks?.length && /^[\r\n]|[\r\n]$/.test(text)) continue;
      const isBreak = (node) => node?.type.name === 'hardbreak';
      const after = offset + cut.to - cut.from;
      if ((/[ \t]$/.test(text) && isBreak(fragment.cut(after).firstChild)) || (/^[ \t]/.test(text) && isBreak(fragment.cut(0, offset).lastChild))) continue;
      if (marks) parts.push({ from: offset, to: offset + cut.to - cut.from, end: at + offset + cut.to - cut.from, text, marks });
    }
    if (!parts.length) return null;
    const nodes = [];
    const texts = [];
    let pos = 0;
    for (const part of parts) {
      fragment.cut(pos, part.from).forEach((child) => nodes.push(child));
      nodes.push(spelledText(this.writer.schema, texts.length, part.marks));
      texts.push(part.text);
      pos = part.to;
    }
    fragment.cut(pos).forEach((child) => nodes.push(child));
    return { fragment: Fragment.fromArray(nodes), texts };
  }

  // The index of the first piece that ends after `pos`.
  firstPieceEndingAfter(pos) {
    return firstEndingAfter(this.pieces, pos, (piece) => piece.at);
  }

  // The first untouched stretch of [from, to) of the block: its record, and
  // where `from` (or the stretch's start) was in the record's block.
  loadedIn(from, to) {
    const piece = this.pieces[this.firstPieceEndingAfter(from)];
    if (!piece || piece.at >= to || piece.record.group.size !== 1) return null;
    return { record: piece.record, pos: piece.from + Math.max(from, piece.at) - piece.at };
  }

  // The marker of the loaded list `list` (at `pos`) comes from, when its
  // opening is untouched (see itemMarker).
  markerOf(list, pos) {
    const loaded = this.loadedIn(pos, pos + 1);
    if (!loaded) return null;
    const { record } = loaded;
    const old = loaded.pos === 0 ? record.node : record.node.nodeAt(loaded.pos - 1);
    if (old?.type !== list.type) return null;
    const { group } = record;
    // (A list read on its own starts with its marker.)
    const start = old === record.node ? group.text.search(/\S/)
      : this.rewriter.originsOf(record.node, group.text, this.context, group.origins)?.get(old)?.position?.start?.offset;
    if (start === undefined || start < 0) return null;
    const marker = itemMarker(group.text.slice(start, start + 16));
    return marker && /[.)]/.test(marker.char) === (list.type.name === 'ordered_list') ? marker : null;
  }
}
