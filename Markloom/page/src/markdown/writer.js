// Writes editor nodes as Markdown with the library's serializer (editor
// nodes -> mdast -> mdast-util-to-markdown, with the editor's handlers and
// extensions), after turning what the serializer would write wrongly into
// forms it writes faithfully.
import { SerializerState } from '@milkdown/kit/transformer';
import { Fragment } from '@milkdown/kit/prose/model';
import { toMarkdown } from 'mdast-util-to-markdown';

// The serializer escapes brackets in text. Text that would read as a wiki
// link must stay escaped (wiki links are nodes of their own), but an empty
// pair of double brackets (what "insert wiki link" types) is no link and
// reads the same without escapes.
export function unescapeWikiLinks(markdown) {
  return markdown.replace(/\\\[\\\[\\?\]\\?\]/g, '[[]]');
}

const isSoftBreak = (node) => node?.type.name === 'hardbreak' && node.attrs.isInline;
const isBreak = (node) => node?.type.name === 'hardbreak';

// A soft line break is written as a line ending. Where one stands next to
// another break or at the edge of its block (an entity such as "&#10;" in the
// source), a line ending would end the paragraph or vanish, so it is written
// as the character reference instead.
function keepLineBreakCharacters(block, schema) {
  const html = schema.nodes.html;
  let changed = false;
  const children = [];
  block.forEach((child, _offset, i) => {
    const lone = isSoftBreak(child) && (i === 0 || i === block.childCount - 1 || isBreak(block.maybeChild(i - 1)) || isBreak(block.maybeChild(i + 1)));
    if (lone && html) {
      children.push(html.create({ value: '&#10;' }, null, child.marks));
      changed = true;
    } else children.push(child);
  });
  return changed ? block.copy(Fragment.fromArray(children)) : block;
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
    const space = i === 0 && child.isText && !child.marks.some((m) => m.type.spec.code || m.type.name === 'inlineCode') ? /^[ \t]+/.exec(child.text) : null;
    if (!space) return children.push(child);
    changed = true;
    children.push(html.create({ value: space[0].replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;') }, null, child.marks));
    if (space[0].length < child.text.length) children.push(child.withText(child.text.slice(space[0].length)));
  });
  return changed ? block.copy(Fragment.fromArray(children)) : block;
}

const isTightList = (node) => (node.type.name === 'bullet_list' || node.type.name === 'ordered_list') && !node.attrs.spread;

// Copies `node` with the fixes above applied throughout. `inline`: the node
// holds a stretch of a block's text, not all of it (no line starts in it).
export function prepareForWriting(node, schema, inline = false) {
  if (node.isTextblock) {
    if (node.type.spec.code) return node;
    const lines = keepLineBreakCharacters(node, schema);
    return inline ? lines : keepLeadingSpace(lines, schema);
  }
  if (node.isLeaf) return node;
  const children = [];
  let changed = false;
  node.forEach((child, _offset, i) => {
    // A list item must start with a paragraph in the editor, which adds an
    // empty one when the item starts with a list, a fence or a heading. The
    // Markdown starts with that block itself.
    if (i === 0 && node.type.name === 'list_item' && node.childCount > 1 && child.type.name === 'paragraph' && child.content.size === 0) {
      changed = true;
      return;
    }
    let prepared = prepareForWriting(child, schema);
    // Items made in the editor are loose by default; in a tight list that
    // would write blank lines between an item's blocks and loosen the list.
    if (isTightList(node) && prepared.type.name === 'list_item' && prepared.attrs.spread) {
      prepared = prepared.type.create({ ...prepared.attrs, spread: false }, prepared.content, prepared.marks);
    }
    if (prepared !== child) changed = true;
    children.push(prepared);
  });
  return changed ? node.type.create(node.attrs, Fragment.fromArray(children), node.marks) : node;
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

export function joinSplitLinks(parent) {
  if (!parent.children) return parent;
  parent.children.forEach(joinSplitLinks);
  const kids = parent.children;
  const out = [];
  for (let i = 0; i < kids.length;) {
    const link = linkInside(kids[i]);
    const sameLink = (node) => linkInside(node)?.url === link.url && linkInside(node)?.title === link.title;
    let j = i + 1;
    while (link && j < kids.length) {
      // The serializer moves spaces at the edges of a mark outside it.
      const space = kids[j].type === 'text' && /^\s+$/.test(kids[j].value) ? 1 : 0;
      if (j + space >= kids.length || !sameLink(kids[j + space])) break;
      j += space + 1;
    }
    if (j - i >= 2) {
      out.push({ ...link, children: kids.slice(i, j).flatMap((kid) => (kid.type === 'text' ? [kid] : withoutLink(kid))) });
      i = j;
    } else out.push(kids[i++]);
  }
  parent.children = out;
  return parent;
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

// The editor's text handler writes text that ends in white space as it is,
// unescaped: a dollar in it would read back as the edge of a formula, a "-"
// or "1." that starts a line as a list, and white space alone after a line
// break as nothing. Such text is escaped as any other, its trailing white
// space kept as it is.
function escapingTrailingText(text = (node, _parent, state, info) => state.safe(node.value, info)) {
  return (node, parent, state, info) => {
    const trailing = /\s+$/.exec(node.value);
    if (!trailing) return text(node, parent, state, info);
    // All of it white space at the start of a line (after a line break): written as it is, it would be taken off the line.
    if (trailing.index === 0 && /[\r\n]$/.test(info.before ?? '')) return node.value.replace(/ /g, '&#x20;').replace(/\t/g, '&#x9;');
    return state.safe(node.value.slice(0, trailing.index), { ...info, after: trailing[0], encode: [] }) + trailing[0];
  };
}

export class MarkdownWriter {
  // `options` are the editor's remark-stringify options (handlers and
  // settings); `remark` supplies the extensions of its plugins.
  constructor(schema, remark, options = {}) {
    this.schema = schema;
    this.settings = { ...(remark.data('settings') ?? {}), ...options };
    this.settings.handlers = { ...this.settings.handlers, text: escapingTrailingText(this.settings.handlers?.text) };
    this.extensions = remark.data('toMarkdownExtensions') ?? [];
  }

  // Markdown of a stretch of inline content written where `constructs`
  // (mdast-util-to-markdown's names, outermost first) are open, between the
  // characters `before` and `after`, so it escapes what must be escaped
  // there; null when it does not write as a stretch of text.
  writeInline(fragment, { constructs = ['paragraph', 'phrasing'], before = '\n', after = '\n' } = {}) {
    const state = new SerializerState(this.schema);
    const paragraph = this.schema.nodes.paragraph.create(null, fragment);
    state.run(this.schema.topNodeType.create(null, prepareForWriting(paragraph, this.schema, true)));
    const root = withChildren(joinSplitLinks(state.build()));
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
    return text === null ? null : unescapeWikiLinks(text);
  }

  // Markdown of one block node (lines joined with "\n", no final line
  // ending). `overrides` are mdast-util-to-markdown options such as
  // `bullet`.
  write(node, overrides = {}) {
    const state = new SerializerState(this.schema);
    state.run(this.schema.topNodeType.create(null, prepareForWriting(node, this.schema)));
    const text = toMarkdown(withChildren(joinSplitLinks(state.build())), { ...this.settings, ...overrides, extensions: this.extensions }).replace(/\n+$/, '');
    return node.type.spec.code || node.type.name === 'math_block' ? text : unescapeWikiLinks(text);
  }
}
