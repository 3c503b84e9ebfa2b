// Writes editor nodes as Markdown with the library's serializer (editor
// nodes -> mdast -> mdast-util-to-markdown, with the editor's handlers and
// extensions), after turning what the serializer would write wrongly into
// forms it writes faithfully.
import { SerializerState } from '@milkdown/kit/transformer';
import { Fragment } from '@milkdown/kit/prose/model';
import { toMarkdown, defaultHandlers } from 'mdast-util-to-markdown';
import { readsAsHtmlBlock, opensHtmlBlock } from './html-blocks.js';
import { BLOCK_BREAK } from './remark-source.js';

// The serializer escapes brackets in text. Text that would read as a wiki
// link must stay escaped (wiki links are nodes of their own), but an empty
// pair of double brackets (what "insert wiki link" types) is no link and
// reads the same without escapes.
export function unescapeWikiLinks(markdown) {
  return markdown.replace(/\\\[\\\[\\?\]\\?\]/g, '[[]]');
}

// Marks that span text (links, emphasis), unlike code, which writes its text itself.
export const spanning = (mark) => !mark.type.spec.code && mark.type.name !== 'inlineCode';
export const spaceReferences = (space) => space.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;');
const isSoftBreak = (node) => node?.type.name === 'hardbreak' && node.attrs.isInline;
const isBreak = (node) => node?.type.name === 'hardbreak';

// A soft line break is written as a line ending. Where one stands next to
// another break or at the edge of its block (an entity such as "&#10;" in the
// source), or in a heading or a table's cell (which are one line), a line
// ending would end the block or vanish, so it is written as the character
// reference instead. White space before a line ending is written as
// character references, and a line break in code as one outside it.
function keepLineBreakCharacters(node, schema, inCell) {
  const html = schema.nodes.html;
  const block = withBreakNodes(node, schema);
  const oneLine = inCell || block.type.name === 'heading';
  let changed = block !== node;
  const children = [];
  block.forEach((child, _offset, i) => {
    // White space at the end of a line is no part of its text when read.
    const space = child.isText && !oneLine && isSoftBreak(block.maybeChild(i + 1)) && !child.marks.some((m) => !spanning(m)) ? /[ \t]+$/.exec(child.text) : null;
    if (space && html) {
      if (space.index) children.push(child.withText(child.text.slice(0, space.index)));
      children.push(html.create({ value: spaceReferences(space[0]) }, null, child.marks));
      changed = true;
      return;
    }
    const lone = isSoftBreak(child) && (oneLine || i === 0 || i === block.childCount - 1 || isBreak(block.maybeChild(i - 1)) || isBreak(block.maybeChild(i + 1)));
    // (Code ends at a line ending: code that runs on after it is a code span of its own. A span
    // that starts or ends at a line ending starts after it or ends before it: a delimiter beside
    // a line ending can neither open nor close, and the line ending would be written as a reference.)
    const around = (mark) => mark.isInSet(block.maybeChild(i - 1)?.marks ?? []) && mark.isInSet(block.maybeChild(i + 1)?.marks ?? []);
    const marks = isSoftBreak(child) ? child.marks.filter((mark) => spanning(mark) && around(mark)) : child.marks;
    if (lone && html) {
      children.push(html.create({ value: '&#10;' }, null, marks));
      changed = true;
    } else if (marks.length !== child.marks.length) {
      children.push(child.mark(marks));
      changed = true;
    } else children.push(child);
  });
  return changed ? block.copy(Fragment.fromArray(children)) : block;
}

// A line ending in a text (code joined onto a paragraph keeps its lines) is
// a soft line break, as reading makes it. (In a code span it is part of the
// code.)
export function withBreakNodes(block, schema) {
  const hardbreak = schema.nodes.hardbreak;
  const lines = (child) => child.isText && child.marks.every(spanning) && /[\r\n]/.test(child.text);
  let split = false;
  block.forEach((child) => (split ||= lines(child)));
  if (!split || !hardbreak) return block;
  const children = [];
  block.forEach((child) => {
    if (!lines(child)) return children.push(child);
    child.text.split(/\r\n|\n|\r/).forEach((line, k) => {
      if (k) children.push(hardbreak.create({ isInline: true }, null, child.marks));
      if (line) children.push(child.withText(line));
    });
  });
  return block.copy(Fragment.fromArray(children));
}

// White space that starts a paragraph or heading is no part of its text when
// read: written as character references, it is. (After a line break the
// writer encodes it itself, unless it is all the text there.)
function keepLeadingSpace(block, schema) {
  const html = schema.nodes.html;
  if (!html) return block;
  let changed = false;
  const children = [];
  block.forEach((child, _offset, i) => {
    // (In code a character reference is no reference.)
    const space = i === 0 && child.isText && child.marks.every(spanning) ? /^[ \t]+/.exec(child.text) : null;
    if (!space) return children.push(child);
    changed = true;
    children.push(html.create({ value: spaceReferences(space[0]) }, null, child.marks));
    if (space[0].length < child.text.length) children.push(child.withText(child.text.slice(space[0].length)));
  });
  return changed ? block.copy(Fragment.fromArray(children)) : block;
}

// Raw HTML read as part of a paragraph's text (not as a block of HTML that
// starts it) loses three spaces of the white space that starts each of its
// later lines ("<img a\n     alt>" reads as "<img a\n  alt>"): such lines
// are written with three more.
function keepHtmlIndentation(block, inline) {
  let changed = false;
  const children = [];
  block.forEach((child, _offset, i) => {
    const value = child.type.name === 'html' ? child.attrs.value ?? '' : '';
    const inText = inline || i > 0 || child.marks.length || block.type.name !== 'paragraph' || !readsAsHtmlBlock(value);
    if (!inText || !/(?:\r\n|\n|\r) /.test(value)) return children.push(child);
    changed = true;
    children.push(child.type.create({ ...child.attrs, value: value.replace(/(\r\n|\n|\r)(?= )/g, '$1   ') }, null, child.marks));
  });
  return changed ? block.copy(Fragment.fromArray(children)) : block;
}

// The editor's serializer moves white space at the edges of a span (a link,
// emphasis, strong or struck text) out of it, so "[When ](#w)by" came back as
// "[When](#w) by". Where a span starts or ends on white space, that white
// space is written inside it as character references. (At the end of a
// block's text it means nothing and is left as it is.) Which spans start and
// end at a text follows the serializer's stack of open marks: it keeps those
// the next node continues from the bottom up, and closes the rest.
const markPriority = (mark) => mark.type.spec.priority ?? 50;

function keepEdgeSpaces(block, schema, inline) {
  const html = schema.nodes.html;
  if (!html) return block;
  let changed = false;
  const children = [];
  let open = [];
  block.forEach((child, _offset, i) => {
    // The marks the serializer opens at this node, as it orders them; it
    // stops at a code mark, which writes the node itself.
    const opening = [];
    for (const mark of [...child.marks].sort((a, b) => markPriority(a) - markPriority(b))) {
      if (open.some((m) => m.eq(mark))) continue;
      opening.push(mark);
      if (!spanning(mark)) break;
    }
    open = open.concat(opening);
    const next = block.maybeChild(i + 1);
    let keep = 0;
    while (keep < open.length && spanning(open[keep]) && next && open[keep].isInSet(next.marks)) keep++;
    const closing = open.length > keep;
    open = open.slice(0, keep);
    if (!child.isText || !child.marks.length || !child.marks.every(spanning)) return children.push(child);
    const lead = opening.length ? /^[ \t]+/.exec(child.text)?.[0] ?? '' : '';
    const rest = child.text.slice(lead.length);
    const trail = rest && closing && (next || inline) ? /[ \t]+$/.exec(rest)?.[0] ?? '' : '';
    if (!lead && !trail) return children.push(child);
    changed = true;
    if (lead) children.push(html.create({ value: spaceReferences(lead) }, null, child.marks));
    const middle = rest.slice(0, rest.length - trail.length);
    if (middle) children.push(child.withText(middle));
    if (trail) children.push(html.create({ value: spaceReferences(trail) }, null, child.marks));
  });
  return changed ? block.copy(Fragment.fromArray(children)) : block;
}

const isEmptyParagraph = (node) => node.type.name === 'paragraph' && node.content.size === 0;
const isTightList = (node) => (node.type.name === 'bullet_list' || node.type.name === 'ordered_list') && !node.attrs.spread;

// Copies `node` with the fixes above applied throughout. `inline`: the node
// holds a stretch of a block's text, not all of it (no line starts in it).
export function prepareForWriting(node, schema, inline = false, inCell = false) {
  if (node.isTextblock) {
    if (node.type.spec.code) return node;
    const lines = keepHtmlIndentation(keepEdgeSpaces(keepLineBreakCharacters(node, schema, inCell), schema, inline), inline);
    return inline ? lines : keepLeadingSpace(lines, schema);
  }
  if (node.isLeaf) return node;
  const children = [];
  let changed = false;
  let written = false;
  node.forEach((child) => (written ||= !isEmptyParagraph(child)));
  node.forEach((child, _offset, i) => {
    // An empty paragraph holds nothing Markdown can write: beside other
    // blocks it is left out, where it would write only a blank line (one
    // that ends a quote's list loosens the list). A list item must start with
    // a paragraph in the editor, which adds an empty one when the item starts
    // with a list, a fence or a heading: the Markdown starts with that block
    // itself, unless the item is a task, whose box stands on that line.
    const box = i === 0 && node.type.name === 'list_item' && node.attrs.checked != null;
    if (isEmptyParagraph(child) && written && !box && node.type !== schema.topNodeType) {
      changed = true;
      return;
    }
    // Items made in the editor are loose by default; in a tight list that
    // would write blank lines between an item's blocks and loosen the list.
    const tight = isTightList(node) && child.type.name === 'list_item' && child.attrs.spread;
    const prepared = prepareForWriting(tight ? child.type.create({ ...child.attrs, spread: false }, child.content, child.marks) : child, schema, false, Boolean(node.type.spec.tableRole));
    if (prepared !== child) changed = true;
    children.push(prepared);
  });
  if (node.type.name === 'list_item' && spaceEmptyItems(children, schema, !node.attrs.spread)) changed = true;
  return changed ? node.type.create(node.attrs, Fragment.fromArray(children), node.marks) : node;
}

// A list that starts with an empty item cannot end a paragraph: on the line
// after it, it is read as more of the paragraph's text. In an item whose
// blocks stand without blank lines between them (a blank line would make
// its list loose), such an item is written holding a space, as a character
// reference, which reads back as an item with nothing to show. An empty
// task is no empty item: its box stands on its line. So is one that starts
// its item's line ("- -"), in a loose item too: that line may come right
// after a paragraph's, and the reader takes the empty item for more of that
// paragraph's text even though another item opens before it.
export const isEmptyItem = (item) => item?.attrs.checked == null && (item.childCount === 0 || (item.childCount === 1 && item.firstChild.isTextblock && item.firstChild.content.size === 0));

function spaceEmptyItems(children, schema, tight) {
  let changed = false;
  children.forEach((child, i) => {
    const list = child.type.name === 'bullet_list' || child.type.name === 'ordered_list';
    const afterText = i === 0 || (tight && children[i - 1]?.type.name === 'paragraph');
    if (!list || !afterText || !isEmptyItem(child.firstChild) || !schema.nodes.html) return;
    const item = child.firstChild;
    const space = schema.nodes.paragraph.create(null, schema.nodes.html.create({ value: '&#x20;' }));
    children[i] = child.copy(child.content.replaceChild(0, item.copy(Fragment.from(space))));
    changed = true;
  });
  return changed;
}

// The serializer opens marks in a fixed order, so a link with only part of
// its text emphasised comes out as several links inside and outside the
// emphasis. Adjacent pieces of the same link are joined into one link again.
const WRAPPERS = new Set(['emphasis', 'strong', 'delete']);

function linkInside(node) {
  if (node?.type === 'link') return node;
  if (WRAPPERS.has(node?.type) && node.children?.length === 1) return linkInside(node.children[0]);
  return null;
}

function withoutLink(node) {
  return node.type === 'link' ? node.children : [{ ...node, children: withoutLink(node.children[0]) }];
}

// The link at the start (`last` false) or end of `node`, through the spans
// it stands in there, if any.
function edgeLink(node, last) {
  if (node?.type === 'link') return node;
  if (!WRAPPERS.has(node?.type) || !node.children?.length) return null;
  return edgeLink(node.children[last ? node.children.length - 1 : 0], last);
}

// A span whose text starts (`last` false) or ends with a link, split in two
// there: [the rest, the part around the link] in the order they stand (the
// rest null when there is none).
function splitAtLink(node, last) {
  if (node.type === 'link') return [null, node];
  const kids = node.children;
  const edge = kids[last ? kids.length - 1 : 0];
  const [rest, part] = splitAtLink(edge, last);
  const others = last ? kids.slice(0, -1) : kids.slice(1);
  const restKids = last ? [...others, ...(rest ? [rest] : [])] : [...(rest ? [rest] : []), ...others];
  return [restKids.length ? { ...node, children: restKids } : null, { ...node, children: [part] }];
}

const sameTarget = (a, b) => Boolean(a && b) && a.url === b.url && a.title === b.title;

// Where a span ends with a piece of a link that the next node continues (or
// starts with one that the node before ends), the span is split so that
// the link's pieces stand side by side: "~~a [b~~c](u)" written as it came,
// "~~a ~~[~~b~~](u)[c](u)", becomes "~~a ~~[~~b~~c](u)" once they are joined.
function splitSpansAtLinks(kids) {
  const out = [...kids];
  for (let i = 0; i + 1 < out.length; i++) {
    if (!sameTarget(edgeLink(out[i], true), edgeLink(out[i + 1], false))) continue;
    const parts = [];
    if (WRAPPERS.has(out[i].type)) {
      const [rest, part] = splitAtLink(out[i], true);
      if (rest) parts.push(rest);
      parts.push(part);
    } else parts.push(out[i]);
    if (WRAPPERS.has(out[i + 1].type)) {
      const [rest, part] = splitAtLink(out[i + 1], false);
      parts.push(part);
      if (rest) parts.push(rest);
    } else parts.push(out[i + 1]);
    out.splice(i, 2, ...parts);
    i += parts.length - 2;
  }
  return out;
}

export function joinSplitLinks(parent) {
  if (!parent.children) return parent;
  parent.children.forEach(joinSplitLinks);
  const kids = splitSpansAtLinks(parent.children);
  const out = [];
  for (let i = 0; i < kids.length;) {
    const link = linkInside(kids[i]);
    const sameLink = (node) => linkInside(node)?.url === link.url && linkInside(node)?.title === link.title;
    let j = i + 1;
    // (White space between two such links is no part of either: the
    // writer keeps a space at a span's edge inside it, see keepEdgeSpaces.)
    while (link && j < kids.length && sameLink(kids[j])) j++;
    if (j - i >= 2) {
      out.push({ ...link, children: kids.slice(i, j).flatMap(withoutLink) });
      i = j;
    } else out.push(kids[i++]);
  }
  parent.children = out;
  return parent;
}

// A link or picture written anew keeps the spelling it was written with in
// the file: `references` maps the address and title of a link (see
// referenceKey) or a picture (see pictureKey) to the label and kind of the
// reference it was read from, or to its parentheses as written
// (`resource()`, null when not known). Those stand in `resources`, each
// written where its address stands for (see withResources).
export const referenceKey = (url, title) => `${url}\u0000${title ?? ''}`;
export const pictureKey = (url, title) => `!${referenceKey(url, title)}`;

function asReferences(node, references, resources) {
  if (!references?.size) return node;
  for (const child of node.children ?? []) asReferences(child, references, resources);
  const key = node.type === 'link' ? referenceKey(node.url, node.title) : node.type === 'image' ? pictureKey(node.url, node.title) : null;
  const reference = key === null ? undefined : references.get(key);
  const resource = reference?.resource?.();
  if (resource) {
    node.url = `\uE002${resources.length}\uE002`;
    node.title = null;
    resources.push(resource);
  } else if (reference?.label != null) {
    node.type = node.type === 'link' ? 'linkReference' : 'imageReference';
    node.label = reference.label;
    node.identifier = reference.label.toLowerCase();
    node.referenceType = reference.referenceType;
    delete node.url;
    delete node.title;
  }
  return node;
}

// Parentheses written as they were for the address that stands for them.
const withResources = (text, resources) => (resources.length ? text.replace(/\(\uE002(\d+)\uE002\)/g, (_all, k) => resources[Number(k)]) : text);

// What stands in a textblock for text given as Markdown (see writeSpelled
// and writeInline): raw HTML the writer writes as it is, named by the
// text's index, with the marks written around that text.
const SPELLED = /^\uE000(\d+)\uE000$/;

export function spelledText(schema, index, marks = null) {
  return schema.nodes.html.create({ value: `\uE000${index}\uE000` }, null, marks);
}

function withSpelledTexts(node, texts) {
  const index = node.type === 'html' ? SPELLED.exec(node.value ?? '')?.[1] : undefined;
  if (index !== undefined) {
    node.type = 'markloomSpelled';
    node.value = texts[Number(index)];
  }
  for (const child of node.children ?? []) withSpelledTexts(child, texts);
}

// What stands in a document for a block given as Markdown (see writeSpelled):
// a paragraph holding raw HTML named by the block's index.
const KEPT = /^\uE001(\d+)\uE001$/;

export function keptBlock(schema, index) {
  return schema.nodes.paragraph.create(null, schema.nodes.html.create({ value: `\uE001${index}\uE001` }));
}

// Puts for each stand-in of a kept block in `tree` that block's own mdast,
// carrying its Markdown (`kept`, by index: { mdast, source }).
function withKeptBlocks(tree, kept) {
  if (!tree.children) return;
  tree.children = tree.children.map((child) => {
    const only = child.type === 'paragraph' && child.children?.length === 1 ? child.children[0] : null;
    const index = only?.type === 'html' ? KEPT.exec(only.value ?? '')?.[1] : undefined;
    if (index === undefined) {
      withKeptBlocks(child, kept);
      return child;
    }
    const { mdast, source } = kept[Number(index)];
    return { ...(mdast ?? { type: 'html', value: source }), data: { ...mdast?.data, markloomSource: source } };
  });
  // (In an item whose blocks stand without blank lines, a paragraph right
  // before a heading kept underlined would be more of the heading: what
  // keeps two blocks apart goes between them, see BLOCK_BREAK.)
  if (tree.type === 'listItem' && !tree.spread) {
    const underlined = (node) => node.type === 'heading' && /[\r\n]/.test(node.data?.markloomSource ?? '');
    tree.children = tree.children.flatMap((child, i) => (i > 0 && underlined(child) && tree.children[i - 1].type === 'paragraph' ? [{ type: 'html', value: BLOCK_BREAK }, child] : [child]));
  }
}

// The root's handler for a tree with kept blocks: each is written as its
// Markdown (the blocks around it indent and mark its lines), but for an
// item's marker, which is the list's: the marker that item would be written
// with takes the place of its own (later lines moved by as much as the
// marker grew or shrank). A list kept whole tells the writer its bullet,
// so that a list after it is told apart.
function keepingRoot(tree, parent, state, info) {
  const handle = state.handle;
  state.handle = function keeping(node, above, ...rest) {
    const source = node?.data?.markloomSource;
    // (An item that starts with code kept written indented has its text one space after its marker:
    // the code's indentation counts from there.)
    if (source === undefined && node?.type === 'listItem' && node.children?.[0] && keptIndented(node.children[0])) {
      const indent = state.options.listItemIndent;
      state.options.listItemIndent = 'one';
      try {
        return handle.call(this, node, above, ...rest);
      } finally {
        state.options.listItemIndent = indent;
      }
    }
    if (source === undefined) return handle.call(this, node, above, ...rest);
    if (node.type === 'list' && !node.ordered) state.bulletLastUsed = /^[ \t]*([-*+])/.exec(source)?.[1];
    // (A task's box is written with its paragraph.)
    if (node.type === 'paragraph' && typeof above?.checked === 'boolean' && above.children.find((child) => child.type !== 'definition') === node) {
      return `[${above.checked ? 'x' : ' '}] ${source}`;
    }
    if (node.type !== 'listItem' || above?.type !== 'list') return source;
    let marker = state.bulletCurrent ?? (above.ordered ? '.' : '*');
    if (above.ordered) {
      const start = typeof above.start === 'number' && above.start > -1 ? above.start : 1;
      marker = `${start + (state.options.incrementListMarker === false ? 0 : above.children.indexOf(node))}${marker}`;
    }
    return withMarker(source, marker);
  };
  // (What writes phrasing looks a handler up in the table the dispatcher carries.)
  Object.assign(state.handle, { handlers: handle.handlers, invalid: handle.invalid, unknown: handle.unknown });
  try {
    return defaultHandlers.root(tree, parent, state, info);
  } finally {
    state.handle = handle;
  }
}

// An item's Markdown with `marker` in place of its own.
function withMarker(source, marker) {
  const own = /^(?:[-*+]|\d{1,9}[.)])/.exec(source)?.[0];
  if (own === undefined || own === marker) return source;
  const shift = marker.length - own.length;
  const lines = source.split('\n');
  return [marker + lines[0].slice(own.length), ...lines.slice(1).map((line) => {
    if (!line || shift === 0) return line;
    return shift > 0 ? ' '.repeat(shift) + line : line.replace(new RegExp(`^ {0,${-shift}}`), '');
  })].join('\n');
}

// The library builds an empty paragraph or heading without children, which
// the writer of task list items reads as a list of them (an empty task,
// "- [ ]", ended every save with an error). They get an empty list.
const WITH_PHRASING = new Set(['paragraph', 'heading', 'tableCell']);

function withChildren(tree) {
  if (WITH_PHRASING.has(tree.type) && !tree.children) tree.children = [];
  for (const child of tree.children ?? []) withChildren(child);
  return tree;
}

// Character references put in as raw text ("&#10;" for a line break that
// stands next to another) are no HTML. The serializer writes a line ending
// before raw HTML as a space, so that the HTML cannot start a block of its
// own: after a hard break that left a stray backslash. They are written as
// the text they are instead.
const REFERENCES = /^(?:&#(?:[xX][0-9a-fA-F]+|[0-9]+);)+$/;

function referencesAsText(tree) {
  if (tree.type === 'html' && REFERENCES.test(tree.value ?? '')) tree.type = 'markloomReferences';
  for (const child of tree.children ?? []) referencesAsText(child);
  return tree;
}

function writeReferences(node) {
  return node.value;
}
writeReferences.peek = () => '&';

// A line ending at the edge of a span (emphasis, strong or struck text) is
// written outside it: a delimiter beside a line ending can neither open nor
// close, and the writer would write the line ending as a character reference,
// making two lines one. (The serializer can close a span right after a line
// ending, where a link starts on the next line inside it.)
function lineEndsOutOfSpans(parent) {
  if (!parent.children) return parent;
  const out = [];
  for (const child of parent.children) {
    lineEndsOutOfSpans(child);
    if (!WRAPPERS.has(child.type) || !child.children?.length) {
      out.push(child);
      continue;
    }
    const kids = [...child.children];
    const lead = kids[0].type === 'text' ? /^(?:\r\n|\n|\r)+/.exec(kids[0].value)?.[0] : undefined;
    if (lead) kids[0] = { ...kids[0], value: kids[0].value.slice(lead.length) };
    const last = kids[kids.length - 1];
    const trail = last.type === 'text' ? /(?:\r\n|\n|\r)+$/.exec(last.value)?.[0] : undefined;
    if (trail) kids[kids.length - 1] = { ...last, value: last.value.slice(0, last.value.length - trail.length) };
    const inner = kids.filter((kid) => kid.type !== 'text' || kid.value);
    if (lead) out.push({ type: 'text', value: lead });
    if (inner.length) out.push({ ...child, children: inner });
    if (trail) out.push({ type: 'text', value: trail });
  }
  parent.children = out;
  return parent;
}

// The tree the serializer writes, made from the editor's.
function writable(tree) {
  return referencesAsText(withChildren(brokenAfterLists(lineEndsOutOfSpans(joinSplitLinks(tree)))));
}

// In an item whose blocks stand without blank lines, a paragraph right after
// a list would be more of that list's last paragraph, and a blank line
// between them would make the item's list loose: what keeps two blocks apart
// (see BLOCK_BREAK) goes between them, on a line of its own.
function brokenAfterLists(tree) {
  for (const child of tree.children ?? []) brokenAfterLists(child);
  if (tree.type !== 'listItem' || tree.spread || !tree.children?.length) return tree;
  const out = [];
  tree.children.forEach((child, i) => {
    if (i > 0 && child.type === 'paragraph' && tree.children[i - 1].type === 'list') out.push({ type: 'html', value: BLOCK_BREAK });
    out.push(child);
  });
  tree.children = out;
  return tree;
}

// The editor's text handler writes text that ends in white space as it is,
// unescaped: a dollar in it would read back as the edge of a formula, a "-"
// or "1." that starts a line as a list, and white space alone after a line
// break as nothing. Such text is escaped as any other, its trailing white
// space kept as it is. White space that ends a line is no part of it when
// read: the text before it is escaped as the end of the line (a "#" there
// would close a heading).
function escapingTrailingText(text = (node, _parent, state, info) => state.safe(node.value, info)) {
  return (node, parent, state, info) => {
    const trailing = /\s+$/.exec(node.value);
    if (!trailing) return text(node, parent, state, info);
    // All of it white space at the start of a line (after a line break): written as it is, it would be taken off the line.
    if (trailing.index === 0 && /[\r\n]$/.test(info.before ?? '')) return node.value.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;');
    const endsLine = /^[\r\n]?$/.test(info.after ?? '');
    return state.safe(node.value.slice(0, trailing.index), { ...info, after: endsLine ? info.after : trailing[0], encode: [] }) + trailing[0];
  };
}

// Emphasis and strong text are written by the serializer's own pairing of
// delimiter runs, which knows where a run can open and close and writes the
// character beside one that could not (a letter before "**:**", say) as a
// character reference, or else takes the other marker. The editor's own
// handlers wrote the delimiters blindly: "a**,b**" reads as text. Each span
// keeps the marker it was read with where it can.
function attention(type, construct, size) {
  const marker = (node, state) => node.marker || state.options[type] || '*';
  const handle = (node, _parent, state, info) => state.containerPhrasing({ type: 'markloomAttention', children: [node] }, info);
  handle.attention = (node, state) => ({ construct, markers: marker(node, state) === '_' ? ['_', '*'] : ['*', '_'], sizes: [size] });
  handle.peek = (node, _parent, state) => marker(node, state);
  return handle;
}

// In a list item, a list after a paragraph that starts with an item holding
// only an empty paragraph (as the editor makes an empty item) is set apart
// by a blank line, as the serializer sets apart one that starts with an
// item holding nothing: it cannot interrupt the paragraph. An empty task is
// no empty item: its box stands on its line.
function emptyItemAfterParagraph(left, right, parent) {
  if (!('spread' in parent) || left.type !== 'paragraph' || right.type !== 'list') return undefined;
  const item = right.children?.[0];
  const empty = item?.checked == null && item?.children?.every((child) => child.type === 'paragraph' && !child.children?.length);
  return empty ? 1 : undefined;
}

// In an item whose blocks stand without blank lines, a block of HTML (which
// the editor holds as a paragraph of raw HTML) after a paragraph is written
// right after it where it can interrupt the paragraph: set apart by a blank
// line, it made the list loose.
function htmlAfterParagraph(left, right, parent) {
  if (!('spread' in parent) || parent.spread || left.type !== 'paragraph') return undefined;
  const html = right.type === 'paragraph' && right.children?.length === 1 && right.children[0].type === 'html' ? right.children[0].value : null;
  return html !== null && opensHtmlBlock(html.split(/\r\n|\n|\r/, 1)[0]) ? 0 : undefined;
}

// A block of HTML that only a blank line ends (one that starts with a tag
// of a block's name, or a lone tag) is set apart from the block after it by
// a blank line in an item too: written on the next line, that block was
// more of the HTML (a heading after it read as its text). The item's list
// then reads loose, which no Markdown can help where it is shown tight.
function blockAfterHtml(left, right, parent) {
  if (!('spread' in parent) || parent.spread) return undefined;
  const html = left.type === 'paragraph' && left.children?.length === 1 && left.children[0].type === 'html' ? left.children[0].value : null;
  if (html === null || !readsAsHtmlBlock(html)) return undefined;
  return /^ {0,3}<(?:!--|\?|![A-Za-z]|!\[CDATA\[|(?:script|pre|style|textarea)(?=[\s>]|$))/i.test(html) ? undefined : 1;
}

// A tight list in a quote followed by another quote there is written with
// no blank line between the two: the quote's blank line before a quote in
// it reads as a blank line in the list, which makes it loose. The quote's
// marker ends the list's last paragraph as it would after a blank line.
function quoteAfterTightListInQuote(left, right, parent) {
  if (parent.type !== 'blockquote' || left.type !== 'list' || right.type !== 'blockquote') return undefined;
  if (left.spread || left.children?.some((item) => item.spread)) return undefined;
  let last = left;
  while (last && (last.type === 'list' || last.type === 'listItem')) last = last.children?.[last.children.length - 1];
  return last?.type === 'paragraph' || last?.type === 'heading' ? 0 : undefined;
}

// Two blocks side by side that would run together, where one is kept as it
// was written (see writeSpelled): two lists with the same marker, or code
// written indented after a list or such code. The serializer puts a comment
// between them, which reads as what keeps them apart (see BLOCK_BREAK). It
// sets that comment apart by blank lines, which in an item whose blocks stand
// without them would make the item's list loose: there the comment goes in
// between as a block of its own, on the next line after the first.
const keptMarker = (source) => /^[ \t]*(?:([-*+])|\d{1,9}([.)]))/.exec(source ?? '')?.slice(1).find(Boolean);
const keptIndented = (node) => node.type === 'code' && /^(?: {4}|\t)/.test(node.data?.markloomSource ?? '');

function keptApart(left, right, parent, state) {
  const source = right.data?.markloomSource;
  if (source === undefined && left.data?.markloomSource === undefined) return undefined;
  let apart = false;
  // (A list written anew takes another marker than the list before it; one kept has its own.)
  if (left.type === 'list' && right.type === 'list' && left.ordered === right.ordered && source !== undefined) {
    apart = (keptMarker(left.data?.markloomSource) ?? state.bulletLastUsed) === keptMarker(source);
  } else apart = keptIndented(right) && (left.type === 'list' || keptIndented(left));
  if (!apart) return undefined;
  if (parent.type !== 'listItem' || parent.spread) return false;
  parent.children.splice(parent.children.indexOf(right), 0, { type: 'html', value: BLOCK_BREAK });
  return 0;
}

// A list kept with its "*" bullet writes a rule in it with "_": "* ***" is
// itself a rule, so a rule spelled with "*" made the writer take another
// bullet, and the list was written anew with it, its untouched items too.
const withRule = (overrides) => (overrides.bullet === '*' && !overrides.rule ? { ...overrides, rule: '_' } : overrides);

export class MarkdownWriter {
  // `options` are the editor's remark-stringify options (handlers and
  // settings); `remark` supplies the extensions of its plugins.
  constructor(schema, remark, options = {}) {
    this.schema = schema;
    this.settings = { ...(remark.data('settings') ?? {}), ...options };
    this.settings.handlers = {
      ...this.settings.handlers,
      text: escapingTrailingText(this.settings.handlers?.text),
      emphasis: attention('emphasis', 'emphasis', 1),
      strong: attention('strong', 'strong', 2),
      markloomReferences: writeReferences,
      markloomSpelled: (spelled) => spelled.value,
    };
    this.settings.join = [...(this.settings.join ?? []), emptyItemAfterParagraph, quoteAfterTightListInQuote, keptApart, htmlAfterParagraph, blockAfterHtml];
    this.extensions = remark.data('toMarkdownExtensions') ?? [];
    // The text of each block written without overrides: nodes never change,
    // and every save writes the blocks no loaded one comes from again.
    this.written = new WeakMap();
  }

  // Markdown of a stretch of inline content written where `constructs`
  // (mdast-util-to-markdown's names, outermost first) are open, between the
  // characters `before` and `after`, so it escapes what must be escaped
  // there; null when it does not write as a stretch of text. Stand-ins for
  // text given as Markdown (see spelledText) are written with `texts`.
  writeInline(fragment, { constructs = ['paragraph', 'phrasing'], before = '\n', after = '\n', references = null, texts = null } = {}) {
    const state = new SerializerState(this.schema);
    const paragraph = this.schema.nodes.paragraph.create(null, fragment);
    // (A heading and a table's cell are one line: their line breaks are written as character references.)
    const oneLine = constructs[0] === 'headingAtx' || constructs[0] === 'tableCell';
    state.run(this.schema.topNodeType.create(null, prepareForWriting(paragraph, this.schema, true, oneLine)));
    const resources = [];
    const root = asReferences(writable(state.build()), references, resources);
    if (texts) withSpelledTexts(root, texts);
    const written = root.children ?? [];
    if (written.length !== 1 || written[0].type !== 'paragraph') return null;
    let text = null;
    const handlers = {
      ...this.settings.handlers,
      markloomInline: (node, _parent, writer, info) => {
        const exits = constructs.map((name) => writer.enter(name));
        text = writer.containerPhrasing(node, { ...info, before, after });
        exits.reverse().forEach((exit) => exit());
        return text;
      },
    };
    toMarkdown({ type: 'markloomInline', children: written[0].children }, { ...this.settings, handlers, extensions: this.extensions });
    return text === null ? null : withResources(unescapeWikiLinks(text), resources);
  }

  // Markdown of a whole document, such as the blocks a copy takes (what it
  // puts on the clipboard as text).
  writeDocument(doc) {
    const state = new SerializerState(this.schema);
    state.run(prepareForWriting(doc, this.schema));
    return unescapeWikiLinks(toMarkdown(writable(state.build()), { ...this.settings, extensions: this.extensions }));
  }

  // Markdown of one block node (lines joined with "\n", no final line
  // ending). `overrides` are mdast-util-to-markdown options such as
  // `bullet`.
  write(node, overrides = {}) {
    const plain = Object.keys(overrides).length === 0;
    if (plain && this.written.has(node)) return this.written.get(node);
    const text = toMarkdown(this.mdastOf(node), { ...this.settings, ...withRule(overrides), extensions: this.extensions });
    return this.finished(node, text, plain);
  }

  // Writes `nodes` (blocks, without overrides) in one run of the serializer,
  // which costs far more to set up than to write a short block, for write()
  // to answer from: a paste of thousands of paragraphs is written at once.
  writeAll(nodes) {
    const fresh = [...new Set(nodes)].filter((node) => !this.written.has(node));
    if (fresh.length < 2) return;
    const texts = [];
    const handlers = {
      ...this.settings.handlers,
      markloomBlocks: (tree, _parent, state, info) => {
        for (const root of tree.children) {
          // Each as if written on its own (a list's bullet follows the list before it).
          state.bulletCurrent = undefined;
          state.bulletLastUsed = undefined;
          texts.push(state.handle(root, undefined, state, { ...info, before: '\n', after: '\n' }));
        }
        return '';
      },
    };
    toMarkdown({ type: 'markloomBlocks', children: fresh.map((node) => this.mdastOf(node)) }, { ...this.settings, handlers, extensions: this.extensions });
    fresh.forEach((node, k) => this.finished(node, texts[k], true));
  }

  // Markdown of `node` written anew but for the paragraphs and headings in it
  // that hold a stand-in for their text (see spelledText), each written with
  // the Markdown `texts` holds for it, as it is, and the stand-ins for blocks
  // (see keptBlock), each written as the Markdown `blocks` holds for it
  // ({ node, source }), as it is but for what starts its lines there.
  writeSpelled(node, texts, overrides = {}, blocks = []) {
    const tree = this.mdastOf(node);
    withSpelledTexts(tree, texts);
    let handlers = this.settings.handlers;
    if (blocks.length) {
      withKeptBlocks(tree, blocks.map(({ node: block, source }) => ({ mdast: this.mdastOf(block).children?.[0], source })));
      handlers = { ...handlers, root: keepingRoot };
    }
    return this.finished(node, toMarkdown(tree, { ...this.settings, handlers, ...withRule(overrides), extensions: this.extensions }), false);
  }

  mdastOf(node) {
    const state = new SerializerState(this.schema);
    state.run(this.schema.topNodeType.create(null, prepareForWriting(node, this.schema)));
    return writable(state.build());
  }

  finished(node, written, keep) {
    const trimmed = written.replace(/\n+$/, '');
    const text = node.type.spec.code || node.type.name === 'math_block' ? trimmed : unescapeWikiLinks(trimmed);
    if (keep) this.written.set(node, text);
    return text;
  }
}
