// What no edit touched, as the edits tell it, and what the written note must
// keep of it. Each step of the random editing says, before it acts, which
// stretch of the document it changes the content of (`touch`) and which
// blocks it gives another kind or place to (`reshape`, `move`); the blocks,
// list items and quoted blocks of the note as loaded that no step named, and
// that stand where they stood, must be written line by line as they were,
// and so must everything between them that the screen does not show (blank
// lines, link definitions). Text whose block only changed its kind or place
// keeps its spelling, and so does a span of text no step reached inside a
// block whose other text was edited.
//
// Nothing here asks the writer: a block's place in the file is where the
// note as loaded reads it from, and whether a step reached a block is what
// the step said, or, as a check on that, whether the editor still holds
// the same node (ProseMirror makes a new node for any node whose content
// or attributes change, and keeps every other).

// Blocks whose children are looked at one by one: the rest of a list is
// untouched when one item is edited.
const CONTAINERS = new Set(['blockquote', 'bullet_list', 'ordered_list', 'list_item', 'footnote_definition']);
// Blocks whose text is Markdown spelled by its author.
const SPELLED = new Set(['paragraph', 'heading']);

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
// blocks around it. (`at` is where the text `mdast` was read from starts
// in `text`.)
function textSource(text, mdast, at = 0) {
  const child = mdast.children?.[0];
  const content = child?.position?.start?.offset ?? (child?.data?.cutAt === 0 ? child.data.cutFrom?.position?.start?.offset : undefined);
  const start = mdast.type === 'paragraph' && content !== undefined ? content : mdast.position.start.offset;
  const lines = text.slice(at + start, at + mdast.position.end.offset).split(/\r?\n/);
  const rest = lines.slice(1).map((line) => line.replace(/^[ \t>]*/, ''));
  let first = lines[0];
  if (mdast.type === 'heading') {
    if (/^#/.test(first)) first = first.replace(/^#{1,6}(?:[ \t]+|$)/, '').replace(/(?:^|[ \t]+)#+[ \t]*$/, '');
    else rest.pop();
  }
  return [first, ...rest].join('\n').replace(/[ \t]+$/, '');
}

// The document as its nodes stand now: each block node's { place } (its
// signature after its ancestors') and { path } (its index among the written
// children of each, see nodeAt), found by walking it once.
function standing(doc) {
  const nodes = new Map();
  const walk = (node, above, path) => {
    let index = 0;
    node.forEach((child, _offset, i) => {
      if (child.isInline) return;
      const own = path.concat(isWritten(child) ? index++ : -1);
      const place = `${above}/${signature(child, node, i)}`;
      nodes.set(child, { place, path: own });
      if (!child.isTextblock) walk(child, place, own);
    });
  };
  walk(doc, '', []);
  return nodes;
}

// Empty paragraphs write nothing (and are left out of what must read back).
const isWritten = (node) => !(node.type.name === 'paragraph' && node.content.size === 0);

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
    // editor keeps while only the block's kind or place changes).
    this.byContent = new Map();
    this.touched = new Set();
    this.reshaped = new Set();
    // Top-level parts a step put a block after.
    this.insertedAfter = new Set();
    // Parts with a touched or reshaped part inside.
    this.opened = new Set();
    // The spans of text of each paragraph and heading as loaded (see spansOf),
    // while no step has reached them, where they are now.
    this.spans = [];
    const origins = new Map();
    const { doc: read } = editor.rewriter.read(text, origins);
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

  // Whether a step named `part` or a block around it.
  isTouched(part) {
    for (let p = part; p; p = p.parent) if (this.touched.has(p)) return true;
    return false;
  }

  isReshaped(part) {
    for (let p = part; p; p = p.parent) if (this.reshaped.has(p)) return true;
    return false;
  }

  mark(set, part) {
    set.add(part);
    for (let p = part.parent; p; p = p.parent) this.opened.add(p);
  }

  // The blocks of the document `doc` (as it stands before a step) that lie
  // across [from, to], or hold `from` when the two are one: those the range
  // covers whole, and the innermost that it reaches into, each given to
  // `visit(part, whole)`; a container it reaches into but does not cover is
  // looked into.
  across(doc, from, to, visit) {
    const walk = (node, base) => node.forEach((child, offset) => {
      if (child.isInline) return;
      const start = base + offset;
      const end = start + child.nodeSize;
      const reaches = from === to ? start < from && end > from : start < to && end > from;
      if (!reaches) return;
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
  // the two are one): what it reaches is touched, and so is a span it
  // reaches or ends beside.
  touch(doc, from, to = from) {
    this.across(doc, from, to, (part) => this.mark(this.touched, part));
    this.spans = this.spans.filter((span) => span.to < from || span.from > to);
  }

  // Follows the spans through the steps of transactions the editor applied:
  // a span a step changes, or changes the text right beside, is no longer
  // untouched.
  mapped(transactions) {
    for (const tr of transactions) {
      for (const map of tr.mapping.maps) {
        const kept = [];
        for (const span of this.spans) {
          let reached = false;
          map.forEach((oldStart, oldEnd) => {
            reached ||= oldStart <= span.to && oldEnd >= span.from;
          });
          if (reached) continue;
          span.from = map.map(span.from);
          span.to = map.map(span.to);
          kept.push(span);
        }
        this.spans = kept;
      }
    }
  }

  // A step puts a block after the top-level block of `doc` that holds
  // `pos` (and after what follows that block in the file, its definitions).
  insertAfter(doc, pos) {
    // (A block an edit changed is a node the note as loaded did not have: its part is found from one inside it that is.)
    const top = doc.resolve(pos).node(1);
    let part = this.partOf.get(top);
    if (!part) {
      top.descendants((node) => {
        part ??= this.partOf.get(node);
        return !part;
      });
    }
    while (part?.parent) part = part.parent;
    if (part) this.insertedAfter.add(part);
  }

  // A step changes the kind or the place of the blocks across [from, to] of
  // `doc`, not their text.
  reshape(doc, from, to = from) {
    this.across(doc, from, to, (part) => this.mark(this.reshaped, part));
  }

  // A step takes [from, to] of `doc` elsewhere (a cut, a drag): the blocks
  // whose text it takes whole change only their place; the text of those it
  // takes a part of is touched.
  move(doc, from, to) {
    this.across(doc, from, to, (part, whole, start, end) => {
      const text = part.node.isTextblock ? from <= start + 1 && to >= end - 1 : whole;
      this.mark(text ? this.reshaped : this.touched, part);
    });
  }

  // After each step: a node no longer in the document has been changed,
  // whatever the step said (its content is touched, or, for a container,
  // something in it).
  followed(doc) {
    const now = standing(doc);
    for (const part of this.parts) {
      if (now.has(part.node)) continue;
      if (CONTAINERS.has(part.node.type.name)) {
        for (let p = part; p; p = p.parent) this.opened.add(p);
      } else {
        this.mark(this.touched, part);
      }
    }
  }

  // Whether `part` is untouched and stands where it stood: its lines are
  // the file's.
  kept(part, now) {
    const place = now.get(part.node);
    return Boolean(place) && place.place === part.place && !this.opened.has(part) && !this.isTouched(part) && !this.isReshaped(part);
  }

  // What is wrong with `written`, the note written after the steps, or
  // null. `read` is what the page reads it as ({ doc, sources }).
  check(doc, written, read) {
    const now = standing(doc);
    const sourceOf = (node) => this.writtenSource(written, read, now.get(node).path);
    return this.checkLines(now, written) ?? this.checkSpelling(doc, now, written, sourceOf) ?? this.checkSpans(doc, now, written, sourceOf);
  }

  // The mdast of the paragraph or heading at `path` (see standing) of the
  // note `written` reads as, and where the text it was read from starts in
  // `written` ({ mdast, at }), or null: its top-level block is read again
  // on its own.
  writtenSource(written, read, path) {
    const top = nodeAt(read.doc, path.slice(0, 1));
    let offset = read.sources.prefix.length;
    let found = null;
    for (const record of read.sources.records) {
      if (record.node === top) found = { record, offset };
      if (record.index === record.group.size - 1) offset += record.group.text.length + record.group.tail.length;
    }
    if (!found) return null;
    const { record } = found;
    const origins = new Map();
    const { doc } = this.editor.rewriter.read(record.group.text, origins);
    if (doc.childCount !== record.group.size) return null;
    const twin = nodeAt(doc.child(record.index), path.slice(1));
    const mdast = twin && origins.get(twin);
    return mdast?.position && SPELLED.has(twin.type.name) ? { mdast, at: found.offset } : null;
  }

  // Each line of the note as loaded: 'kept' (of a part that is kept),
  // 'touched' (of one that is not) or 'between' (of none); and the lines
  // before which blank lines may come or go: between the items of a list an
  // edit changed, whose looseness (read back apart) the edit may change.
  labels(now) {
    const labels = new Array(this.lines.length).fill('between');
    const loose = new Array(this.lines.length).fill(false);
    const set = (part, label) => {
      for (let k = part.first; k <= part.last; k++) if (labels[k] !== 'touched') labels[k] = label;
    };
    const visit = (part) => {
      if (part.first === undefined) {
        // (A node read from no mdast of its own, such as an empty item's
        // paragraph, has the lines of the block around it.)
        if (!this.kept(part, now) && part.parent?.first !== undefined) set(part.parent, 'touched');
        return;
      }
      if (this.kept(part, now)) set(part, 'kept');
      else if (CONTAINERS.has(part.node.type.name) && !this.isTouched(part)) {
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
  // lines. Where a touched block stood, blocks may have gone or come: new
  // ones after it (or after a block a step put one after) follow what stood
  // after it in the file (its link definitions), so a run is cut before the
  // next kept block too. Blank
  // lines beside a cut may change (a block written anew is set apart), and
  // so may the indentation of a kept block's first line after one (it means
  // nothing after a list written anew, and could put the block into the
  // list's last item).
  checkLines(now, written) {
    const { labels, loose } = this.labels(now);
    const old = this.lines;
    const runs = [];
    let run = null;
    let afterTouched = false;
    const insertedAfter = new Set([...this.insertedAfter].map((part) => part.last));
    for (let k = 0; k < old.length; k++) {
      if (labels[k] === 'touched') {
        run = null;
        afterTouched = true;
        continue;
      }
      if (!run || (labels[k] === 'kept' && afterTouched && labels[k - 1] === 'between')) {
        run = { from: k, to: k, cut: k > 0 };
        runs.push(run);
      }
      run.to = k + 1;
      if (labels[k] === 'kept') afterTouched = insertedAfter.has(k);
    }
    const out = linesOf(written);
    let cursor = 0;
    for (const run of runs) {
      const cutAfter = run.to < old.length;
      let { from, to } = run;
      if (run.cut) while (from < to && labels[from] === 'between' && isBlank(old[from])) from++;
      // (Blocks put in after the last one follow what stood after it, its
      // definitions, and so do the blank lines that end the file.)
      let last = to - 1;
      while (last > from && isBlank(old[last])) last--;
      const end = !cutAfter && labels[last] === 'kept';
      if (!end) while (to > from && labels[to - 1] === 'between' && isBlank(old[to - 1])) to--;
      if (from === to) continue;
      const lines = old.slice(from, to).map((line, j) => ({ line, loose: loose[from + j] && labels[from + j] !== 'touched' }));
      const at = findRun(out, lines, cursor, { start: !run.cut, end, unindented: run.cut && labels[from] === 'kept' });
      if (at < 0) return `lines no step touched are not written as they were (lines ${from + 1}-${to} of the note): ${nearest(out, lines.map((l) => l.line), cursor)}\n${JSON.stringify(written)}`;
      cursor = at;
    }
    return null;
  }

  // The text of a paragraph or heading that only changed its kind or place
  // is spelled as it was.
  checkSpelling(doc, now, written, sourceOf) {
    let fault = null;
    doc.descendants((node) => {
      if (fault || node.isInline) return false;
      const part = node.isTextblock ? this.byContent.get(node.content) : null;
      if (!part || this.isTouched(part) || (part.node === node && this.kept(part, now))) return !node.isTextblock;
      const source = sourceOf(node);
      if (!source) return false;
      const heading = node.type.name === 'heading';
      const was = oneLine(textSource(this.text, part.mdast), heading);
      const is = oneLine(textSource(written, source.mdast, source.at), heading);
      if (was !== is) fault = `the text of a block that changed its kind or place is spelled anew: ${JSON.stringify(is)} for ${JSON.stringify(was)}\n${JSON.stringify(written)}`;
      return false;
    });
    return fault;
  }

  // The spans no step reached of a paragraph or heading that was edited
  // elsewhere are spelled as they were, in order.
  checkSpans(doc, now, written, sourceOf) {
    const blocks = new Map();
    for (const span of this.spans) {
      if (span.to > doc.content.size) continue;
      const $from = doc.resolve(span.from);
      const block = $from.parent;
      if (!SPELLED.has(block.type.name) || span.to > $from.end() || !doc.slice(span.from, span.to).content.eq(span.content)) continue;
      const part = this.partOf.get(block);
      if (part && this.kept(part, now)) continue;
      if (!blocks.has(block)) blocks.set(block, []);
      blocks.get(block).push(span);
    }
    for (const [block, spans] of blocks) {
      const found = sourceOf(block);
      if (!found) continue;
      const { mdast, at } = found;
      const heading = block.type.name === 'heading';
      const source = oneLine(spelling(written.slice(at + mdast.position.start.offset, at + mdast.position.end.offset)), heading);
      let cursor = 0;
      for (const span of spans.sort((a, b) => a.from - b.from)) {
        const spelled = oneLine(spelling(span.source), heading);
        const k = source.indexOf(spelled, cursor);
        if (k < 0) return `a span of text no step reached is spelled anew: ${JSON.stringify(span.source)} is not in ${JSON.stringify(source)}\n${JSON.stringify(written)}`;
        cursor = k + spelled.length;
      }
    }
    return null;
  }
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
// block's text), `source` and `content` (the fragment it shows). Pieces of
// text the reader cut out of a longer one have no source of their own and
// are no span. None when the block's spans do not add up to its text.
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
      spans.push({ from: base + at, to: base + at + length, source: text.slice(position.start.offset, position.end.offset), content });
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
// line of `run` marked `loose` (and such a line that is blank may go);
// with `unindented`, its first line may have lost its indentation, or
// have a list marker in its place (a block that the edit left first in its
// list item starts the item's line).
function findRun(lines, run, cursor, { start, end, unindented }) {
  const first = (line) => line.replace(/^[ \t]*(?:(?:[*+-]|\d{1,9}[.)])(?:[ \t]+\[[ xX]\])?[ \t]+)?/, '');
  const same = (i, j) => lines[i] === run[j].line || (j === 0 && unindented && first(lines[i]) === run[0].line.replace(/^[ \t]+/, ''));
  const endOf = (k) => {
    let i = k;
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
