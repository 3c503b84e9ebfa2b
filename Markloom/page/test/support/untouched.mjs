// What no edit changed, and what the written note must keep of it.
//
// The editor tells which blocks of the note as loaded are unchanged:
// ProseMirror makes a new node for any node whose content or attributes
// change and keeps every other, so a block whose node still stands where
// it stood (under the same blocks, with the same kind and attributes) is
// unchanged. Each such block must be written line by line as it was, in
// order with the others, and so must everything between them that the
// screen does not show (blank lines, link definitions).
//
// The steps of the random editing say, before they act, only what the
// editor cannot tell: which blocks they give another place among their
// siblings (`reshape`, `move`: those are spelled as they were, not in
// order), which stretches of text they change (`touch`), and where they put
// marks on text or take them off (`marking`). A block whose node moved
// elsewhere keeps its lines but for what starts them (indentation, quote
// and list markers); a textblock whose text is kept but whose kind changed
// keeps the spelling of its text; a textblock, or a table's row, whose
// marks alone changed keeps its lines but for the delimiters of those
// marks; a span of text (a link, code, a run of text) that no change
// reached keeps its spelling, one only marked its spelling but for them.
// Nothing here asks the writer: a block's place in the file is where the
// note as loaded, or the note written, reads it from.

// Blocks whose children are looked at one by one: the rest of a list is
// untouched when one item is edited, and the rest of a table when one row is.
const CONTAINERS = new Set(['blockquote', 'bullet_list', 'ordered_list', 'list_item', 'footnote_definition', 'table']);
// Blocks whose text is Markdown spelled by its author.
const SPELLED = new Set(['paragraph', 'heading']);
const isItem = (node) => node.type.name === 'list_item';

// A node's kind and what the file writes of its attributes: not a heading's
// id or an item's label and list type, which are made from the rest. An
// item of an ordered list is written with its number, which follows from
// its place in the list.
function signature(node, parent, index) {
  const attrs = { ...node.attrs };
  delete attrs.id;
  delete attrs.label;
  delete attrs.listType;
  const number = parent?.type.name === 'ordered_list' ? `#${(parent.attrs.order ?? 1) + index}` : '';
  return `${node.type.name}${JSON.stringify(attrs)}${number}`;
}

// The lines of `text`, each with its line ending's "\r" if any.
const linesOf = (text) => text.split('\n');

// The line of each offset of `text`, as a function.
function lineIndex(text) {
  const starts = [0];
  for (let k = text.indexOf('\n'); k >= 0; k = text.indexOf('\n', k + 1)) starts.push(k + 1);
  return (offset) => {
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  };
}

// A line that holds nothing but white space and quote markers.
const isBlank = (line) => /^[ \t>]*\r?$/.test(line);

// The Markdown of a paragraph's or heading's text: its source without the
// heading's markers, a task's box (read as the paragraph's start) and what
// starts each later line (indentation, quote markers), which belong to the
// blocks around it.
function textSource(text, mdast) {
  const start = mdast.type === 'paragraph' ? contentStart(mdast) : mdast.position.start.offset;
  const lines = text.slice(start, mdast.position.end.offset).split(/\r?\n/);
  const rest = lines.slice(1).map((line) => line.replace(/^[ \t>]*/, ''));
  let first = lines[0];
  if (mdast.type === 'heading') {
    if (/^#/.test(first)) first = first.replace(/^#{1,6}(?:[ \t]+|$)/, '').replace(/(?:^|[ \t]+)#+[ \t]*$/, '');
    else rest.pop();
  }
  return [first, ...rest].join('\n').replace(/[ \t]+$/, '');
}

// Where the text of a paragraph starts: after a task's box, which is read as
// the start of the paragraph.
function contentStart(mdast) {
  const child = mdast.children?.[0];
  const content = child?.position?.start?.offset ?? (child?.data?.cutAt === 0 ? child.data.cutFrom?.position?.start?.offset : undefined);
  return content ?? mdast.position.start.offset;
}

// The lines of a block as written, but for what starts them and belongs to
// the blocks around it: the first from where the block starts, the later
// ones without indentation and quote markers; an item's first without its
// marker, which is its list's (the spacing after it is the item's). With
// `delimiters` (see delimitersOf), without the delimiters of spans.
function blockLines(text, mdast, item, delimiters = null) {
  const end = mdast.position.end.offset;
  // (A task's box is read as the start of its paragraph: the paragraph starts at its text.)
  const start = mdast.type === 'paragraph' ? contentStart(mdast) : mdast.position.start.offset;
  const lines = (delimiters ? skeleton(text, delimiters, start, end) : text.slice(start, end)).split(/\r?\n/);
  const first = item ? lines[0].replace(/^(?:[-*+]|\d{1,9}[.)])/, '') : lines[0];
  const out = [first, ...lines.slice(1).map((line) => line.replace(/^[ \t>]*/, ''))].map((line) => line.replace(/[ \t]+$/, ''));
  // (A block in a quote can end on the quote's marker of the blank line after it.)
  while (out.length > 1 && out[out.length - 1] === '') out.pop();
  return out;
}

// Which characters of `text` only delimit a span (emphasis, strong or struck
// text, code), found from the mdast of its blocks (`origins`' values): a
// mark put on text or taken off adds or drops them and nothing else.
function delimitersOf(text, origins) {
  const mask = new Uint8Array(text.length + 1);
  const set = (from, to) => mask.fill(1, Math.max(0, from), Math.max(0, to));
  const seen = new Set();
  const walk = (node) => {
    if (seen.has(node)) return;
    seen.add(node);
    const start = node.position?.start?.offset;
    const end = node.position?.end?.offset;
    if (start !== undefined && end !== undefined) {
      if (node.type === 'emphasis' || node.type === 'strong' || node.type === 'delete') {
        const run = node.type === 'emphasis' ? 1 : node.type === 'strong' ? 2 : /^~+/.exec(text.slice(start, end))?.[0].length ?? 1;
        set(start, start + run);
        set(end - run, end);
      } else if (node.type === 'inlineCode') {
        const source = text.slice(start, end);
        const fence = /^`+/.exec(source)?.[0].length ?? 0;
        const inner = source.slice(fence, source.length - fence);
        const pad = inner.length > 2 && inner[0] === ' ' && inner[inner.length - 1] === ' ' && /[^ ]/.test(inner) ? 1 : 0;
        set(start, start + fence + pad);
        set(end - fence - pad, end);
      }
    }
    for (const child of node.children ?? []) walk(child);
  };
  for (const mdast of origins.values()) walk(mdast);
  return mask;
}

const REFERENCE = /^&#(?:[xX]([0-9a-fA-F]+)|([0-9]+));/;

// `text`[from, to) without the characters `mask` marks as delimiters, a
// character reference right beside one read as its character (the writer
// spells a character that would keep a delimiter from opening or closing
// so, or white space at a span's edge), and a reference link that takes its
// label from its text written with the label (once a mark is put on part of
// its text, its text is no longer its label: it names it).
function skeleton(text, mask, from, to) {
  return withLabels(bare(text, mask, from, to));
}

// (A bracket escaped with a backslash opens no link.)
const withLabels = (text) => text.replace(/(?<!\])(?<!(?<!\\)(?:\\\\)*\\)\[([^[\]\r\n]+)\]\[\]/g, '[$1][$1]').replace(/(?<!\])(?<!(?<!\\)(?:\\\\)*\\)\[([^[\]\r\n]+)\](?![[(:])/g, '[$1][$1]');

function bare(text, mask, from, to) {
  let out = '';
  for (let k = from; k < to; k++) {
    if (mask[k]) continue;
    const reference = text[k] === '&' ? REFERENCE.exec(text.slice(k, Math.min(to, k + 12))) : null;
    if (reference && (mask[k - 1] || mask[k + reference[0].length])) {
      out += String.fromCodePoint(reference[1] ? parseInt(reference[1], 16) : Number(reference[2]));
      k += reference[0].length - 1;
    } else out += text[k];
  }
  return out;
}

// The document as its nodes stand now: each block node's { place } (its
// signature after its ancestors'), { path } (its index among the written
// children of each, see nodeAt) and { parent }, found by walking it once.
function standing(doc) {
  const nodes = new Map();
  const walk = (node, above, path) => {
    let index = 0;
    node.forEach((child, _offset, i) => {
      if (child.isInline) return;
      const own = path.concat(isWritten(child) ? index++ : -1);
      const place = `${above}/${signature(child, node, i)}`;
      nodes.set(child, { place, path: own, parent: node });
      if (!child.isTextblock) walk(child, place, own);
    });
  };
  walk(doc, '', []);
  return nodes;
}

// Empty paragraphs write nothing (and are left out of what must read back),
// and so are those of white space alone (an empty item's, written as a
// character reference, reads as a space: Markdown takes it for no text).
const isWritten = (node) => !(node.type.name === 'paragraph' && !/[^ \t]/.test(node.textContent) && (!node.childCount || (node.childCount === 1 && node.firstChild.isText)));

// The node at `path` (indices among written children) of `doc`.
function nodeAt(doc, path) {
  let node = doc;
  for (const index of path) {
    if (index < 0) return null;
    const written = [];
    node.forEach((child) => {
      if (!child.isInline && isWritten(child)) written.push(child);
    });
    node = written[index];
    if (!node) return null;
  }
  return node;
}

// Two stretches [from, to] of a document that overlap, or meet.
const reaches = (a, from, to) => a.from <= to && a.to >= from;

export class UntouchedParts {
  // `editor` is the page's editor with `text` loaded and shown whole.
  constructor(editor, text) {
    this.editor = editor;
    this.text = text;
    this.lines = linesOf(text);
    const lineOf = lineIndex(text);
    // Every block node shown, as loaded: { node, mdast, first, last (its
    // lines), place (see standing), parent, children }.
    this.parts = [];
    this.partOf = new Map();
    // Parts of paragraphs and headings by their content (a fragment the
    // editor keeps while only the block's kind changes).
    this.byContent = new Map();
    // Parts a step gave another place among their siblings.
    this.reshaped = new Set();
    // Top-level parts a step put a block after, and textblocks it put one before.
    this.insertedAfter = new Set();
    this.insertedBefore = new Set();
    // The textblocks and table rows whose marks alone a step changed, where
    // they are now ({ part, from, to }), while no other change reached them.
    this.marked = [];
    // The spans of text of each paragraph and heading as loaded (see spansOf),
    // while no change has reached them, where they are now; `marked` once
    // a step put a mark on one or took one off.
    this.spans = [];
    const origins = new Map();
    const { doc: read } = editor.rewriter.read(text, origins);
    this.delimiters = delimitersOf(text, origins);
    const shown = editor.view.state.doc;
    const places = new Map();
    shown.descendants((node, pos) => {
      places.set(node, pos);
      return !node.isTextblock;
    });
    const start = (node) => places.get(node) + 1;
    const align = (node, twin, above, parent) => {
      if (node.childCount !== twin.childCount) throw new Error(`the note shown is not the note read: ${node.type.name} of ${node.childCount} and ${twin.childCount} children`);
      node.forEach((child, _offset, i) => {
        const other = twin.child(i);
        if (child.isInline) return;
        if (child.type !== other.type) throw new Error(`the note shown is not the note read: ${child.type.name} for ${other.type.name}`);
        const mdast = origins.get(other);
        const place = `${above}/${signature(child, node, i)}`;
        const part = { node: child, mdast, place, parent, children: [] };
        if (mdast?.position?.start?.offset !== undefined) {
          part.first = lineOf(mdast.position.start.offset);
          part.last = lineOf(Math.max(mdast.position.start.offset, mdast.position.end.offset - 1));
          // (A table's delimiter row is its header row's: it goes with it.)
          if (child.type.name === 'table_header_row') part.last++;
        }
        this.parts.push(part);
        this.partOf.set(child, part);
        parent?.children.push(part);
        if (SPELLED.has(child.type.name) && child.content.size && part.first !== undefined) {
          this.byContent.set(child.content, part);
          this.spans.push(...spansOf(child, mdast, text, start(child)));
        }
        if (!child.isTextblock) align(child, other, place, part);
      });
    };
    align(shown, read, '', null);
  }

  // The blocks of the document `doc` (as it stands before a step) that lie
  // across [from, to], or hold `from` when the two are one: those the range
  // covers whole, and the innermost that it reaches into, each given to
  // `visit(part, whole, start, end)`; a container it reaches into but does
  // not cover is looked into.
  across(doc, from, to, visit) {
    const walk = (node, base) => node.forEach((child, offset) => {
      if (child.isInline) return;
      const start = base + offset;
      const end = start + child.nodeSize;
      const inside = from === to ? start < from && end > from : start < to && end > from;
      if (!inside) return;
      const whole = from <= start && to >= end;
      const part = this.partOf.get(child);
      // (A container an earlier step changed is a node the note as loaded
      // did not have: what it holds is looked into even when covered whole.)
      if ((!whole || !part) && CONTAINERS.has(child.type.name)) walk(child, start + 1);
      else if (part) visit(part, whole, start, end);
    });
    walk(doc, 0);
  }

  // A step changes the content of [from, to] of `doc` (a caret's place when
  // the two are one): a span it reaches is no longer untouched, nor one it
  // ends beside, unless `beside` is 'marked' (then that one is marked: the
  // step only takes away the syntax of what it reaches, as a link's).
  touch(doc, from, to = from, { beside = 'touched' } = {}) {
    const kept = [];
    for (const span of this.spans) {
      if (!reaches(span, from, to)) kept.push(span);
      else if (beside === 'marked' && (span.to === from || span.from === to)) kept.push({ ...span, marked: true });
    }
    this.spans = kept;
    this.marked = this.marked.filter((entry) => !reaches(entry, from, to) || entry.to === from || entry.from === to);
  }

  // A step puts a mark on the text of [from, to] of `doc` or takes one off:
  // the textblocks and table rows it reaches, and the spans it reaches or
  // ends beside (whose edge letters the writer may spell otherwise so that
  // a delimiter opens or closes), change only by the mark's delimiters.
  // A link written as its bare address cannot hold a mark: one a mark
  // reaches is written with its address apart, which changes its text.
  marking(doc, from, to) {
    const bare = this.spans.filter((span) => span.bare && span.from < to && span.to > from);
    this.across(doc, from, to, (part, _whole, start, end) => {
      if (bare.some((span) => span.from >= start && span.to <= end)) return;
      if (part.node.isTextblock || part.node.type.name === 'table_row' || part.node.type.name === 'table_header_row') {
        this.marked.push({ part, from: start, to: end });
      }
    });
    this.spans = this.spans.filter((span) => !bare.includes(span)).map((span) => (reaches(span, from, to) ? { ...span, marked: true } : span));
  }

  // Follows the spans and marked blocks through the steps of transactions
  // the editor applied: one that a step changes, or changes the text right
  // beside, is no longer kept. (A mark's step moves nothing.)
  mapped(transactions) {
    const follow = (items, map) => {
      const kept = [];
      for (const item of items) {
        let reached = false;
        map.forEach((oldStart, oldEnd) => {
          reached ||= oldStart <= item.to && oldEnd >= item.from;
        });
        if (reached) continue;
        item.from = map.map(item.from);
        item.to = map.map(item.to);
        kept.push(item);
      }
      return kept;
    };
    for (const tr of transactions) {
      for (const map of tr.mapping.maps) {
        this.spans = follow(this.spans, map);
        this.marked = follow(this.marked, map);
      }
    }
  }

  // A step puts a block after the top-level block of `doc` that holds
  // `pos` (and after what follows that block in the file, its definitions),
  // or with `innermost`, after the textblock that holds it.
  insertAfter(doc, pos, innermost = false) {
    // (A block an edit changed is a node the note as loaded did not have: its part is found from one inside it that is.)
    const $pos = doc.resolve(pos);
    const top = innermost ? $pos.parent : $pos.node(1);
    let part = this.partOf.get(top);
    if (innermost) {
      // (At the start of the textblock the block goes before it.)
      if (part) (pos === $pos.start() && $pos.parent.content.size ? this.insertedBefore : this.insertedAfter).add(part);
      return;
    }
    if (!part) {
      top.descendants((node) => {
        part ??= this.partOf.get(node);
        return !part;
      });
    }
    while (part?.parent) part = part.parent;
    if (part) this.insertedAfter.add(part);
  }

  // A block is put right after `node` of `doc`, a block as loaded or one
  // inside it that is.
  insertAfterNode(node) {
    let part = this.partOf.get(node);
    if (!part) {
      node.descendants((child) => {
        part ??= this.partOf.get(child);
        return !part;
      });
      part = part?.parent;
    }
    if (part) this.insertedAfter.add(part);
  }

  // A step gives the blocks across [from, to] of `doc` another place among
  // their siblings (or another kind), not their text.
  reshape(doc, from, to = from) {
    this.across(doc, from, to, (part) => this.reshaped.add(part));
  }

  // A step takes [from, to] of `doc` elsewhere (a cut, a drag): the blocks
  // whose text it takes whole change only their place; the text of those it
  // takes a part of is touched.
  move(doc, from, to) {
    this.across(doc, from, to, (part, whole, start, end) => {
      const text = part.node.isTextblock ? from <= start + 1 && to >= end - 1 : whole;
      if (text) this.reshaped.add(part);
    });
    this.touch(doc, from, to);
  }

  // What each part of the note as loaded is in `doc`, as { status, node,
  // bare }: 'kept' (its node stands where it stood), 'moved' (its node
  // stands elsewhere, or a step moved it among its siblings), 'marked' (its
  // marks alone changed: `node` holds it now), 'opened' (a container holding
  // something changed) or 'touched'; `bare` for one moved whose marks
  // changed too. A part under a kept or moved one has none.
  statuses(doc, now) {
    const out = new Map();
    const current = new Map();
    for (const { part, from, to } of this.marked) {
      const node = from >= 0 && to <= doc.content.size ? doc.nodeAt(from) : null;
      if (node && to - from === node.nodeSize && node.type === part.node.type && node.textContent === part.node.textContent && now.has(node)) current.set(part, node);
    }
    // (What a step moved, it moved with all it holds. An item moved into a
    // list of other looseness has the blank lines between its blocks that
    // list's: its blocks are looked at one by one, `relisted`.)
    const visit = (part, movedAbove, relisted) => {
      const node = now.has(part.node) ? part.node : current.get(part) ?? null;
      const place = node && now.get(node);
      const moved = movedAbove || this.reshaped.has(part) || (place && place.place !== part.place);
      let status;
      if (place) status = moved ? 'moved' : node === part.node ? 'kept' : 'marked';
      else status = CONTAINERS.has(part.node.type.name) ? 'opened' : 'touched';
      const looseness = status === 'moved' && isItem(part.node) && part.parent && place.parent.attrs.spread !== part.parent.node.attrs.spread;
      if (looseness) status = 'opened';
      out.set(part, { status, node, bare: node !== part.node, relisted });
      if (status === 'opened') part.children.forEach((child) => visit(child, moved, looseness));
    };
    for (const part of this.parts) if (!part.parent) visit(part, false, false);
    return out;
  }

  // What is wrong with `written`, the note written after the steps, or
  // null. `whole` is what the page reads it as, read whole with the mdast
  // of each block (see readWhole in read-back.mjs), the document shown.
  check(doc, written, whole) {
    const now = standing(doc);
    const statuses = this.statuses(doc, now);
    let delimiters = null;
    const target = {
      text: written,
      lines: linesOf(written),
      // The list the item holding block `node` of `doc` stands in.
      listOf: (node) => now.get(now.get(node)?.parent)?.parent ?? null,
      // The table cell block `node` of `doc` stands in, if any.
      cellOf: (node) => {
        const parent = now.get(node)?.parent;
        return parent?.type.spec.tableRole === 'cell' || parent?.type.spec.tableRole === 'header_cell' ? parent : null;
      },
      // The mdast the written note reads the block `node` of `doc` from.
      mdastOf: (node) => {
        const path = now.get(node)?.path;
        const twin = path && nodeAt(whole.doc, path);
        return (twin && whole.origins.get(twin)?.position) ? whole.origins.get(twin) : null;
      },
      get delimiters() {
        delimiters ??= delimitersOf(written, whole.origins);
        return delimiters;
      },
    };
    return this.checkLines(statuses, target)
      ?? this.checkMoved(statuses, target)
      ?? this.checkSpelling(doc, target)
      ?? this.checkSpans(doc, statuses, target);
  }

  // Each line of the note as loaded: 'kept' (of a part that is kept),
  // 'marked' (of one whose marks alone changed), 'touched' (of one that
  // is neither) or 'between' (of none); and the lines before which blank
  // lines may come or go: between the items of a list an edit changed,
  // whose looseness (read back apart) the edit may change.
  labels(statuses) {
    const labels = new Array(this.lines.length).fill('between');
    const loose = new Array(this.lines.length).fill(false);
    const set = (part, label) => {
      for (let k = part.first; k <= part.last; k++) if (labels[k] !== 'touched') labels[k] = label;
    };
    const visit = (part) => {
      const { status } = statuses.get(part);
      if (part.first === undefined) {
        // (A node read from no mdast of its own, such as an empty item's
        // paragraph, has the lines of the block around it.)
        if (status !== 'kept' && part.parent?.first !== undefined) set(part.parent, 'touched');
        return;
      }
      if (status === 'kept' || status === 'marked') set(part, status);
      else if (status === 'opened') {
        part.children.forEach(visit);
        if (part.node.type.name !== 'bullet_list' && part.node.type.name !== 'ordered_list') return;
        part.children.forEach((item, i) => {
          const before = part.children[i - 1];
          if (!before || before.last === undefined || item.first === undefined) return;
          for (let k = before.last + 1; k <= item.first; k++) if (k === item.first || isBlank(this.lines[k])) loose[k] = true;
        });
      } else set(part, 'touched');
    };
    for (const part of this.parts) if (!part.parent) visit(part);
    return { labels, loose };
  }

  // The lines of the note as loaded that no step touched, in runs between
  // touched ones, must be lines of the written note, in order, the same
  // lines (those of a block whose marks alone changed, the same but for the
  // delimiters). Where a touched block stood, blocks may have gone or come:
  // new ones after it (or after a block a step put one after) follow what
  // stood after it in the file (its link definitions), so a run is cut
  // before the next kept block too. Blank lines beside a cut may change (a
  // block written anew is set apart), and so may the indentation of a kept
  // block's first line after one (it means nothing after a list written
  // anew, and could put the block into the list's last item).
  checkLines(statuses, target) {
    const { labels, loose } = this.labels(statuses);
    const old = this.lines;
    const runs = [];
    let run = null;
    let afterTouched = false;
    const insertedAfter = new Set([...this.insertedAfter].map((part) => part.last));
    const insertedBefore = new Set([...this.insertedBefore].map((part) => part.first));
    for (let k = 0; k < old.length; k++) {
      if (labels[k] === 'touched') {
        run = null;
        afterTouched = true;
        continue;
      }
      const kept = labels[k] === 'kept' || labels[k] === 'marked';
      // (A block can be put right after a block the next one follows on the next line.)
      if (!run || (kept && (afterTouched || insertedBefore.has(k)) && (labels[k - 1] === 'between' || insertedAfter.has(k - 1) || insertedBefore.has(k)))) {
        run = { from: k, to: k, cut: k > 0 };
        runs.push(run);
      }
      run.to = k + 1;
      if (kept) afterTouched = insertedAfter.has(k);
    }
    const out = target.lines;
    // (A line of a block whose marks changed is compared without the delimiters of any span.)
    const oldStarts = lineStarts(this.text);
    const newStarts = lineStarts(target.text);
    const bare = (lines, text, starts, mask) => (k) => skeleton(text, mask, starts[k], starts[k] + lines[k].length);
    const oldBare = bare(old, this.text, oldStarts, this.delimiters);
    let newBare = null;
    const marked = (i, j) => {
      newBare ??= bare(out, target.text, newStarts, target.delimiters);
      return newBare(i) === oldBare(j);
    };
    let cursor = 0;
    for (const run of runs) {
      const cutAfter = run.to < old.length;
      let { from, to } = run;
      if (run.cut) while (from < to && labels[from] === 'between' && isBlank(old[from])) from++;
      // (Blocks put in after the last one follow what stood after it, its
      // definitions, and so do the blank lines that end the file.)
      let last = to - 1;
      while (last > from && isBlank(old[last])) last--;
      const end = !cutAfter && (labels[last] === 'kept' || labels[last] === 'marked') && !insertedAfter.has(last);
      if (!end) while (to > from && labels[to - 1] === 'between' && isBlank(old[to - 1])) to--;
      if (from === to) continue;
      const lines = old.slice(from, to).map((line, j) => ({
        line, index: from + j, loose: loose[from + j] && labels[from + j] !== 'touched', marked: labels[from + j] === 'marked',
      }));
      const unindented = run.cut && (labels[from] === 'kept' || labels[from] === 'marked');
      // (A block left first in its item starts the item's line: its later lines stand where the item's text does.)
      const block = unindented ? this.parts.find((part) => part.first === from && part.last >= from) : null;
      const at = findRun(out, lines, cursor, { start: !run.cut, end, unindented, marked, blockEnd: block ? block.last - from : 0 });
      if (at < 0) return `lines no step touched are not written as they were (lines ${from + 1}-${to} of the note): ${nearest(out, lines.map((l) => l.line), cursor)}\n${JSON.stringify(target.text)}`;
      cursor = at;
    }
    return null;
  }

  // A block whose node stands elsewhere now (moved, quoted, lifted, put in a
  // list), or that a step moved among its siblings, is spelled as it was:
  // its lines but for what starts them.
  checkMoved(statuses, target) {
    for (const [part, { status, node, bare, relisted }] of statuses) {
      if (status !== 'moved' || !part.mdast?.position) continue;
      const mdast = target.mdastOf(node);
      if (!mdast) return `a block that moved is not found in the note written (a ${part.node.type.name})\n${JSON.stringify(target.text)}`;
      // (Code written indented needs a blank line before it: in an item of a tight list it is fenced.)
      const list = relisted && target.listOf(node);
      if (list && !list.attrs.spread && part.node.type.spec.code && /^(?: {4}|\t)/.test(this.text.slice(part.mdast.position.start.offset))) continue;
      const was = blockLines(this.text, part.mdast, isItem(part.node), bare ? this.delimiters : null);
      const is = blockLines(target.text, mdast, isItem(part.node), bare ? target.delimiters : null);
      const k = was.findIndex((line, i) => line !== is[i]);
      if (k >= 0 || was.length !== is.length) {
        const at = k >= 0 ? k : Math.min(was.length, is.length);
        return `a ${part.node.type.name} that moved is spelled anew: its line ${at + 1} ${JSON.stringify(is[at])} for ${JSON.stringify(was[at])}\n${JSON.stringify(target.text)}`;
      }
    }
    return null;
  }

  // The text of a paragraph or heading that only changed its kind is
  // spelled as it was.
  checkSpelling(doc, target) {
    let fault = null;
    doc.descendants((node) => {
      if (fault || node.isInline) return false;
      const part = node.isTextblock ? this.byContent.get(node.content) : null;
      if (!part || part.node === node) return !node.isTextblock;
      const mdast = target.mdastOf(node);
      if (!mdast || !SPELLED.has(mdast.type)) {
        fault = `a ${node.type.name} whose kind changed is not found in the note written\n${JSON.stringify(target.text)}`;
        return false;
      }
      const heading = node.type.name === 'heading';
      const was = oneLine(textSource(this.text, part.mdast), heading);
      const is = oneLine(textSource(target.text, mdast), heading);
      if (was !== is) fault = `the text of a block that changed its kind is spelled anew: ${JSON.stringify(is)} for ${JSON.stringify(was)}\n${JSON.stringify(target.text)}`;
      return false;
    });
    return fault;
  }

  // The spans no change reached of a paragraph or heading that was edited
  // elsewhere are spelled as they were, in order; those only marked, but
  // for the delimiters of spans.
  checkSpans(doc, statuses, target) {
    const blocks = new Map();
    for (const span of this.spans) {
      if (span.to > doc.content.size) continue;
      const $from = doc.resolve(span.from);
      const block = $from.parent;
      if (!SPELLED.has(block.type.name) || span.to > $from.end()) continue;
      const content = doc.slice(span.from, span.to).content;
      if (!(span.marked ? sameText(content, span.content) : content.eq(span.content))) continue;
      // (A block that is kept or moved whole, or stands in one that is, is checked whole.)
      let part = this.partOf.get(block);
      while (part && !statuses.has(part)) part = part.parent;
      const status = part && statuses.get(part).status;
      if (status === 'kept' || status === 'moved') continue;
      if (!blocks.has(block)) blocks.set(block, []);
      blocks.get(block).push(span);
    }
    for (const [block, spans] of blocks) {
      // (Text that came to be in a table's cell is read from the cell, which is one line, as a heading is.)
      const cell = target.cellOf(block);
      const mdast = target.mdastOf(cell ?? block);
      if (!mdast) return `a ${block.type.name} with spans of text no step reached is not found in the note written\n${JSON.stringify(target.text)}`;
      const heading = block.type.name === 'heading' || Boolean(cell);
      const { start, end } = { start: mdast.position.start.offset, end: mdast.position.end.offset };
      const source = oneLine(spelling(target.text.slice(start, end)), heading);
      const bare = oneLine(spelling(skeleton(target.text, target.delimiters, start, end)), heading);
      let cursor = 0;
      let bareCursor = 0;
      for (const span of spans.sort((a, b) => a.from - b.from)) {
        if (span.marked) {
          const spelled = oneLine(spelling(skeleton(this.text, this.delimiters, span.start, span.end)), heading);
          const k = bare.indexOf(spelled, bareCursor);
          if (k < 0) return `a span of text a mark reached is spelled anew: ${JSON.stringify(span.source)} is not in ${JSON.stringify(target.text.slice(start, end))} but for its delimiters\n${JSON.stringify(target.text)}`;
          bareCursor = k + spelled.length;
          continue;
        }
        const spelled = oneLine(spelling(span.source), heading);
        const k = source.indexOf(spelled, cursor);
        if (k < 0) return `a span of text no step reached is spelled anew: ${JSON.stringify(span.source)} is not in ${JSON.stringify(source)}\n${JSON.stringify(target.text)}`;
        cursor = k + spelled.length;
      }
    }
    return null;
  }
}

// The offset each line of `text` starts at.
function lineStarts(text) {
  const starts = [0];
  for (let k = text.indexOf('\n'); k >= 0; k = text.indexOf('\n', k + 1)) starts.push(k + 1);
  return starts;
}

// Whether two fragments hold the same text and inline nodes, whatever their marks.
function sameText(a, b) {
  if (a.size !== b.size || a.textBetween(0, a.size, '\n', '\ufffc') !== b.textBetween(0, b.size, '\n', '\ufffc')) return false;
  const atoms = (fragment) => {
    const out = [];
    fragment.descendants((node) => {
      if (!node.isText) out.push(node.type.name + JSON.stringify(node.attrs));
    });
    return out.join();
  };
  return atoms(a) === atoms(b);
}

// Where `run` comes nearest to being in `lines` from `cursor` on, as the
// first of its lines that is not there.
function nearest(lines, run, cursor) {
  let best = { k: -1, n: -1 };
  for (let k = cursor; k < lines.length; k++) {
    let n = 0;
    while (n < run.length && lines[k + n] === run[n]) n++;
    if (n > best.n) best = { k, n };
  }
  if (best.n <= 0) return `its first line ${JSON.stringify(run[0])} is not written`;
  return `its line ${best.n + 1} ${JSON.stringify(run[best.n])} is written ${JSON.stringify(lines[best.k + best.n])} (line ${best.k + best.n + 1})`;
}

// The top-level spans of text of a paragraph or heading as loaded (a link, a
// stretch with a mark, code, a piece of text, an atom), each with its
// source: { from, to } (document positions, `base` the start of the
// block's text), `source`, `start` and `end` (its offsets in `text`) and
// `content` (the fragment it shows). Pieces of text the reader cut out of a
// longer one have no source of their own and are no span. None when the
// block's spans do not add up to its text.
function spansOf(node, mdast, text, base) {
  const size = (child) => {
    if (child.type === 'text' || child.type === 'inlineCode') return child.value.length;
    if (child.children) return child.children.reduce((sum, c) => sum + size(c), 0);
    return 1;
  };
  const spans = [];
  let at = 0;
  for (const child of mdast.children ?? []) {
    const length = size(child);
    const content = node.content.cut(at, at + length);
    const shows = child.type === 'text' || child.type === 'inlineCode'
      ? node.textBetween(at, at + length) === child.value
      : child.children || (content.childCount === 1 && !content.firstChild.isText);
    if (!shows || at + length > node.content.size) return [];
    const position = child.position;
    if (position?.start?.offset !== undefined && length > 0) {
      const { offset: start } = position.start;
      const { offset: end } = position.end;
      const source = text.slice(start, end);
      spans.push({ from: base + at, to: base + at + length, source, start, end, content, bare: child.type === 'link' && !source.startsWith('[') });
    }
    at += length;
  }
  return at === node.content.size ? spans : [];
}

// A stretch of source as it spells text: what starts each line after the
// first (indentation, quote markers) belongs to the blocks around it.
const spelling = (source) => source.replace(/(\r?\n)[ \t>]*/g, '\n');

// A heading is one line: the line endings of text that comes to be in one
// can only be written as character references, which read as the same.
const oneLine = (source, heading) => (heading ? source.replace(/&#(?:10|x0*[aA]);/g, '\n') : source);

// Where `run` ends in `lines` when it is there from `cursor` on, else -1:
// at their start or end when asked. Blank lines may come or go before a
// line of `run` marked `loose` (and such a line that is blank may go); a
// line marked `marked` is the same when `marked(i, j)` says so; with
// `unindented`, its first line may have lost its indentation, or have
// list markers in its place (a block that the edit left first in its list
// item starts the item's line, and an item left the first of items emptied
// around it starts theirs), and then the later lines of its block, up to
// `blockEnd`, stand where the item's text does.
function findRun(lines, run, cursor, { start, end, unindented, marked, blockEnd = 0 }) {
  const first = (line) => line.replace(/^[ \t]*(?:(?:[*+-]|\d{1,9}[.)])(?:[ \t]+\[[ xX]\])?[ \t]+)*/, '');
  let starts = false;
  const same = (i, j) => {
    if (lines[i] === run[j].line || (run[j].marked && marked(i, run[j].index))) return true;
    if (j === 0 && unindented && first(lines[i]) === first(run[0].line)) {
      starts = lines[i] !== first(lines[i]) && run[0].line.trimStart() === first(run[0].line);
      return true;
    }
    return starts && j <= blockEnd && lines[i].trimStart() === run[j].line.trimStart();
  };
  const endOf = (k) => {
    let i = k;
    starts = false;
    for (let j = 0; j < run.length; j++) {
      if (run[j].loose) {
        while (i < lines.length && isBlank(lines[i])) i++;
        if (isBlank(run[j].line)) continue;
      }
      if (i >= lines.length || !same(i, j)) return -1;
      i++;
    }
    return !end || i === lines.length ? i : -1;
  };
  if (start) return cursor === 0 ? endOf(0) : -1;
  for (let k = cursor; k < lines.length; k++) {
    const at = endOf(k);
    if (at >= 0) return at;
  }
  return -1;
}
