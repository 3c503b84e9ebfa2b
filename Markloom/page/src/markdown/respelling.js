// A block written anew keeps the spelling of the text in it that the user
// did not change. A block is written anew when it cannot be written as an
// edit of the source of the loaded block it comes from: its kind changed (a
// paragraph wrapped in a quote or a list, an item or a quote's text lifted
// out, a list made another kind), or it was put into one written anew. Each
// paragraph and heading in it that comes from a loaded one (see
// provenance.js) is written from that one's source, with only what changed
// written anew (see BlockRewriter.inlineSource), and the writer writes the
// block around those texts: references, escapes and character references
// stay as they were.
import { Fragment } from '@milkdown/kit/prose/model';
import { spelledText } from './writer.js';
import { stretchesOf } from './assembly.js';

// The loaded textblock at position `pos` of a loaded block (positions count
// from before the block's opening token), with its position; null when
// `pos` lies in none.
function textblockAt(block, pos) {
  if (block.isTextblock) return pos >= 1 && pos <= block.content.size + 1 ? { node: block, pos: 0 } : null;
  if (pos < 1 || pos > block.content.size + 1) return null;
  const $pos = block.resolve(pos - 1);
  return $pos.depth > 0 && $pos.parent.isTextblock ? { node: $pos.parent, pos: $pos.before() + 1 } : null;
}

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
  }

  // The stretches of the block from each loaded block, made once, and the
  // sources of those read in one go (see BlockRewriter.readOriginsTogether).
  stretchesOf(record) {
    if (!this.stretches) {
      const byRecord = new Map();
      for (const piece of this.pieces) {
        if (!byRecord.has(piece.record)) byRecord.set(piece.record, []);
        byRecord.get(piece.record).push(piece);
      }
      this.stretches = new Map([...byRecord].map(([loaded, pieces]) => [loaded, stretchesOf(pieces, loaded)]));
      this.rewriter.readOriginsTogether([...byRecord.keys()], this.context);
    }
    return this.stretches.get(record);
  }

  // The Markdown of `node`, which stands at `at` in that block, written
  // anew (with the writer's `overrides`) but for the text in it that comes
  // from loaded blocks; null when none does.
  write(node, at, overrides = {}, strict = false) {
    const texts = [];
    const markers = {};
    const spelled = this.withStandIns(node, at, texts, markers, strict);
    return texts.length ? this.writer.writeSpelled(spelled, texts, { ...markers, ...overrides }) : null;
  }

  // `node` (at `pos`) with a stand-in for the text of every textblock that
  // comes from a loaded one, whose Markdown goes into `texts`. (A table's
  // cells are left as they are: text is escaped otherwise there.)
  // Lists take the markers the first loaded list of their kind among them
  // was written with, in `markers` (the writer's options).
  withStandIns(node, pos, texts, markers, strict) {
    if (LIST_OPTIONS[node.type.name] && !(LIST_OPTIONS[node.type.name] in markers)) {
      const marker = this.markerOf(node, pos);
      if (marker) markers[LIST_OPTIONS[node.type.name]] = marker;
    }
    if (node.isTextblock) {
      const text = this.inlineSource(node, pos, strict);
      if (text === null) return node;
      texts.push(text);
      return node.type.create(node.attrs, spelledText(this.writer.schema, texts.length - 1), node.marks);
    }
    if (node.isLeaf || node.type.spec.tableRole) return node;
    const children = [];
    let changed = false;
    node.forEach((child, offset) => {
      const made = this.withStandIns(child, pos + 1 + offset, texts, markers, strict);
      changed ||= made !== child;
      children.push(made);
    });
    return changed ? node.copy(Fragment.fromArray(children)) : node;
  }

  // The first untouched stretch of [from, to) of the block: its piece, and
  // where `from` (or the stretch's start) was in the piece's loaded block.
  loadedIn(from, to) {
    const { pieces } = this;
    let lo = 0;
    let hi = pieces.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (pieces[mid].at + pieces[mid].to - pieces[mid].from <= from) lo = mid + 1;
      else hi = mid;
    }
    const piece = pieces[lo];
    if (!piece || piece.at >= to || piece.record.group.size !== 1) return null;
    return { record: piece.record, pos: piece.from + Math.max(from, piece.at) - piece.at };
  }

  // The marker of the loaded list `list` (at `pos`) comes from, when its
  // opening is untouched.
  markerOf(list, pos) {
    const loaded = this.loadedIn(pos, pos + 1);
    if (!loaded) return null;
    const { record } = loaded;
    const old = loaded.pos === 0 ? record.node : record.node.nodeAt(loaded.pos - 1);
    if (old?.type !== list.type) return null;
    const { group } = record;
    const start = this.rewriter.originsOf(record.node, group.text, this.context, group.origins)?.get(old)?.position?.start?.offset;
    if (start === undefined) return null;
    const marker = list.type.name === 'bullet_list' ? /^[-*+]/.exec(group.text.slice(start)) : /^\d{1,9}([.)])/.exec(group.text.slice(start));
    return marker?.[1] ?? marker?.[0] ?? null;
  }

  // The Markdown of textblock `node`'s text (at `pos`) from the loaded
  // textblock its first untouched stretch comes from, or null.
  inlineSource(node, pos, strict) {
    const from = pos + 1;
    const loaded = this.loadedIn(from, from + node.content.size);
    if (!loaded) return null;
    const { record } = loaded;
    const old = textblockAt(record.node, loaded.pos);
    if (!old) return null;
    const { group } = record;
    return this.rewriter.inlineSource(record.node, group.text, this.stretchesOf(record), this.context, group.origins, old.node, old.pos, node, pos, strict);
  }
}
