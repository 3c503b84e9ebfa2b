// Builds the Milkdown editor (ProseMirror + remark) with CommonMark, GFM and
// math, and exposes the document operations the bridge methods need.
import { Editor, rootCtx, editorViewCtx, schemaCtx, remarkCtx, remarkStringifyOptionsCtx, editorViewOptionsCtx } from '@milkdown/kit/core';
import {
  schema as commonmarkSchema,
  inputRules as commonmarkInputRules,
  markInputRules as commonmarkMarkInputRules,
  commands as commonmarkCommands,
  keymap as commonmarkKeymap,
  plugins as commonmarkPlugins,
  syncHeadingIdPlugin,
  syncListOrderPlugin,
  remarkLineBreak,
  remarkInlineLinkPlugin,
  remarkPreserveEmptyLinePlugin,
} from '@milkdown/kit/preset/commonmark';
import { gfm, keepTableAlignPlugin } from '@milkdown/kit/preset/gfm';
import { history } from '@milkdown/kit/plugin/history';
import { clipboard } from '@milkdown/kit/plugin/clipboard';
import { EditorState, TextSelection } from '@milkdown/kit/prose/state';
import { math } from './math.js';
import { htmlView } from './html-view.js';
import { imageView } from './media-view.js';
import { findPlugin } from './find.js';
import { focusBlockPlugin } from './modes.js';
import { typingPlugin } from './typing.js';
import { viewportPlugin, withStandIns } from './viewport.js';
import { frontMatter } from './front-matter.js';
import { wikiNodes } from './links/wiki-nodes.js';
import { linkKeysPlugin } from './links/link-keys.js';
import { mediaPastePlugin } from './media-paste.js';
import { diffPlugin } from './diff-view.js';
import { parseWithSources, sourcesFromTree, rebind, serializeWithSources, appendSources, readingContext } from './markdown/block-sources.js';
import { ParserPool } from './markdown/parser-pool.js';
import { chunkStarts } from './markdown/chunks.js';
import { remarkSourceLineBreaks, remarkSourceLinks, remarkTableRows } from './markdown/remark-source.js';
import { MarkdownWriter } from './markdown/writer.js';
import { BlockRewriter } from './markdown/block-rewriter.js';

// Long documents are shown progressively: the first part at once, the rest
// read in pieces by parser workers side by side (or, without workers, here
// between other work) and appended in order. Until then the text not yet
// appended is kept verbatim, so getMarkdown always answers the whole text.
// The first part is a few screens: parsing is what the first screen waits for.
const FIRST_PART = 4 * 1024;
const LATER_PART = 24 * 1024;
// Pieces ready to be appended are read for about this long before the page
// draws and answers input again.
const SLICE_MS = 50;

// Splits `markdown` at the first safe piece boundary at or after `size`.
function splitAt(markdown, size) {
  if (markdown.length <= size * 2) return [markdown, ''];
  const boundary = chunkStarts(markdown, size, true)[1];
  return boundary ? [markdown.slice(0, boundary), markdown.slice(boundary)] : [markdown, ''];
}

// `markdown` cut at every safe piece boundary about `size` apart.
function splitAll(markdown, size) {
  const starts = chunkStarts(markdown, size);
  return starts.map((start, i) => markdown.slice(start, i + 1 < starts.length ? starts[i + 1] : markdown.length));
}

// Heading ids and list item labels are not part of the Markdown; re-deriving
// them on every edit would mark untouched blocks as changed, and both walk
// the whole document on every keystroke. The library's line-break and
// reference-link transforms are replaced by ones that remember where each
// piece of text came from, and its empty-line placeholder (a lone <br> read
// as an empty paragraph) is left out: a <br> in the file is raw HTML like
// any other.
const dropped = new Set([
  syncHeadingIdPlugin,
  syncListOrderPlugin,
  remarkLineBreak.options,
  remarkInlineLinkPlugin.options,
  remarkPreserveEmptyLinePlugin.plugin,
  remarkPreserveEmptyLinePlugin.options,
]);
const replaced = new Map([
  [remarkLineBreak.plugin, remarkSourceLineBreaks],
  [remarkInlineLinkPlugin.plugin, remarkSourceLinks],
]);
const commonmark = [
  commonmarkSchema,
  commonmarkInputRules,
  commonmarkMarkInputRules,
  commonmarkCommands,
  commonmarkKeymap,
  commonmarkPlugins.flatMap((p) => (dropped.has(p) ? [] : replaced.get(p) ?? [p])),
].flat();

export class MarkdownDocument {
  constructor(editor) {
    this.editor = editor;
    this.ctx = editor.ctx;
    this.view = this.ctx.get(editorViewCtx);
    this.schema = this.ctx.get(schemaCtx);
    this.remark = this.ctx.get(remarkCtx);
    this.writer = new MarkdownWriter(this.schema, this.remark, this.ctx.get(remarkStringifyOptionsCtx));
    this.rewriter = new BlockRewriter({ schema: this.schema, remark: this.remark, writer: this.writer });
    // Edited blocks written from their old source, per node (nodes never
    // change, so a block is rewritten once per edit, not once per call).
    this.rewritten = new WeakMap();
    this.sources = null;
    this.pending = '';
    this.pieces = [];
    this.loadGeneration = 0;
    this.onLoaded = null;
    this.pool = ParserPool.forWindow(this.view.dom.ownerDocument.defaultView);
  }

  parse(markdown, options = {}) {
    return parseWithSources(markdown, { schema: this.schema, remark: this.remark, ...options });
  }

  // Replaces the whole document; history starts afresh.
  load(markdown) {
    const generation = ++this.loadGeneration;
    this.pool?.cancel();
    this.pieces = [];
    const [first, rest] = splitAt(String(markdown ?? ''), FIRST_PART);
    const { doc, sources } = this.parse(first);
    const state = EditorState.create({ doc, plugins: this.view.state.plugins, schema: this.schema });
    this.view.updateState(state);
    this.sources = rebind(sources, this.view.state.doc);
    this.pending = rest;
    if (!rest) return;
    // Every piece goes to the workers at once; they are appended in order.
    this.pieces = splitAll(rest, LATER_PART).map((text) => ({ text, parsed: null, waiting: false }));
    if (this.pool) {
      for (const piece of this.pieces) {
        piece.waiting = true;
        const settle = (parsed) => {
          piece.waiting = false;
          piece.parsed = parsed;
          if (generation === this.loadGeneration && this.pieces[0] === piece) this.scheduleMore(generation);
        };
        this.pool.parse(piece.text).then(settle, () => settle(null));
      }
    }
    this.scheduleMore(generation);
  }

  get loading() {
    return this.pending !== '';
  }

  scheduleMore(generation) {
    setTimeout(() => this.loadMore(generation), 0);
  }

  // Appends the next pieces of a long document, as many as are read within
  // one slice of work (each appended document change costs a walk over the
  // whole document, so fewer, larger ones load faster): from their workers'
  // syntax trees, or parsed here when no worker read them. A piece still
  // being read is appended when its tree arrives.
  loadMore(generation) {
    if (generation !== this.loadGeneration || !this.pending) return;
    const start = Date.now();
    const reads = [];
    while (this.pieces.length && !this.pieces[0].waiting && (!reads.length || Date.now() - start < SLICE_MS)) {
      const next = this.pieces.shift();
      const read = next.parsed
        ? sourcesFromTree(next.text, next.parsed.tree, next.parsed.definitions, { schema: this.schema, remark: this.remark })
        : this.parse(next.text);
      reads.push({ text: next.text, ...read });
    }
    if (!reads.length) return;
    const untouched = this.view.state.doc === this.sources.doc;
    const { tr } = this.view.state;
    for (const read of reads) tr.insert(tr.doc.content.size, read.doc.content);
    tr.setMeta('addToHistory', false).setMeta('markloom.fromHost', true).setMeta('markloom.loading', true);
    this.pending = this.pending.slice(reads.reduce((length, read) => length + read.text.length, 0));
    this.view.dispatch(tr);
    reads.forEach((read, i) => {
      const whole = untouched && i === reads.length - 1 ? this.view.state.doc : null;
      this.sources = appendSources(this.sources, read.sources, whole);
    });
    if (this.pending) this.scheduleMore(generation);
    else this.onLoaded?.();
  }

  // Replaces the content as one undoable change, keeping the selection where
  // it can (an external change to the open file).
  replace(markdown) {
    this.loadGeneration++;
    this.pool?.cancel();
    this.pieces = [];
    this.pending = '';
    const { doc, sources } = this.parse(String(markdown ?? ''));
    const { state } = this.view;
    const tr = state.tr.replaceWith(0, state.doc.content.size, doc.content);
    tr.setMeta('markloom.fromHost', true);
    this.view.dispatch(tr);
    this.sources = rebind(sources, this.view.state.doc);
  }

  // Puts the selection on a text range (or the nearest valid caret place).
  selectRange(from, to = from) {
    const { state } = this.view;
    const selection = from === to ? TextSelection.near(state.doc.resolve(from)) : TextSelection.create(state.doc, from, to);
    this.view.dispatch(state.tr.setSelection(selection));
  }

  serializeBlock(node) {
    return this.writer.write(node);
  }

  // The text is written once per document state: statistics and native
  // code asking for the same state share it.
  markdown() {
    const { doc } = this.view.state;
    const last = this.lastWritten;
    if (last && last.doc === doc && last.sources === this.sources && last.pending === this.pending) return last.text;
    const text = this.write(doc);
    this.lastWritten = { doc, sources: this.sources, pending: this.pending, text };
    return text;
  }

  write(doc) {
    const sources = this.sources;
    const blocks = {
      write: (node, options) => this.writer.write(node, options),
      rewrite: (node, record) => {
        const cached = this.rewritten.get(node);
        if (cached?.record === record) return cached.text;
        const text = this.rewriter.rewrite(record.node, node, record.group.text, readingContext(sources));
        this.rewritten.set(node, { record, text });
        return text;
      },
      readsAs: (text, nodes) => this.rewriter.readsAs(text, nodes, readingContext(sources)),
      definitionsIn: (text) => this.rewriter.definitionsIn(text),
    };
    return serializeWithSources(doc, sources, blocks) + this.pending;
  }
}

// The library keeps each table cell's alignment with its header's after
// every change, walking the changed range and finding every cell from the top
// of the document. Pieces of a document being loaded come aligned from the
// parser: for them the walk, which grows with the whole document, is skipped.
function skipWhileLoading(plugin) {
  const append = plugin?.spec.appendTransaction;
  if (!append) return;
  plugin.spec.appendTransaction = (trs, ...states) => (trs.every((tr) => tr.getMeta('markloom.loading')) ? undefined : append.call(plugin, trs, ...states));
}

export async function createEditor(root, { onTransaction, editable } = {}) {
  const editor = Editor.make()
    .config((ctx) => {
      ctx.set(rootCtx, root);
      ctx.update(editorViewOptionsCtx, (prev) => ({
        ...prev,
        editable: () => (editable ? editable() : true),
        attributes: { class: 'markloom-editor', spellcheck: 'true' },
        dispatchTransaction(tr) {
          const view = ctx.get(editorViewCtx);
          const before = view.state;
          view.updateState(view.state.apply(tr));
          onTransaction?.(tr, before, view.state);
        },
      }));
    })
    .use(commonmark)
    .use(gfm)
    .use(remarkTableRows)
    .use(math)
    .use(frontMatter)
    .use(wikiNodes)
    .use(htmlView)
    .use(imageView)
    .use(findPlugin)
    .use([linkKeysPlugin, mediaPastePlugin, diffPlugin])
    .use(focusBlockPlugin)
    .use(typingPlugin)
    .use(viewportPlugin)
    .use(history)
    .use(clipboard);
  await editor.create();
  skipWhileLoading(keepTableAlignPlugin.plugin());
  const view = editor.ctx.get(editorViewCtx);
  view.setProps({ nodeViews: withStandIns(view.props.nodeViews ?? {}, editor.ctx.get(schemaCtx)) });
  return new MarkdownDocument(editor);
}
