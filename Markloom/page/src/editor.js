// Builds the Milkdown editor (ProseMirror + remark) with CommonMark, GFM and
// math, and exposes the document operations the bridge methods need.
import { Editor, rootCtx, editorViewCtx, schemaCtx, remarkCtx, remarkStringifyOptionsCtx, editorViewOptionsCtx, parserCtx, serializerCtx } from '@milkdown/kit/core';
import { keepTableAlignPlugin, tableEditingPlugin } from '@milkdown/kit/preset/gfm';
import { codeBlockAttr, inlineCodeAttr } from '@milkdown/kit/preset/commonmark';
import { history } from '@milkdown/kit/plugin/history';
import { clipboard } from '@milkdown/kit/plugin/clipboard';
import { EditorState, TextSelection } from '@milkdown/kit/prose/state';
import { Fragment } from '@milkdown/kit/prose/model';
import { ReplaceStep, AddMarkStep, RemoveMarkStep } from '@milkdown/kit/prose/transform';
import { htmlView } from './html-view.js';
import { imageView } from './media-view.js';
import { findPlugin } from './find.js';
import { inSightPlugin } from './in-sight.js';
import { textRunsPlugin } from './text-runs.js';
import { focusBlockPlugin } from './modes.js';
import { typingPlugin } from './typing.js';
import { codeTypingPlugin } from './code-typing.js';
import { taskItemKeys } from './task-items.js';
import { writablePlugin } from './writable.js';
import { tabKeys } from './tab-key.js';
import { emptyItemKeys } from './empty-item-key.js';
import { downFromLastBlock, clickBelowLastBlock } from './note-end.js';
import { clickAroundText } from './nearest-place.js';
import { tabInLastCell, inTable } from './commands.js';
import { viewportPlugin, withStandIns, spellCheckAttribute, estimatedHeight, screenHeight, WINDOWED_BLOCKS } from './viewport.js';
import { linkKeysPlugin } from './links/link-keys.js';
import { linkRetypingPlugin } from './links/link-retyping.js';
import { wikiCommand } from './links/wiki-command.js';
import { mediaPastePlugin } from './media-paste.js';
import { textPastePlugin } from './text-paste.js';
import { diffPlugin } from './diff-view.js';
import { typeset } from './math-typeset.js';
import { mathInlineInputRule } from './math.js';
import { mathEditingPlugin } from './math-view.js';
import { parseWithSources, sourcesFromRead, rebind, serializeWithSources, appendSources, readingContext, withDocumentDefinitions } from './markdown/block-sources.js';
import { documentDefinitions, readMarkdown } from './markdown/reader.js';
import { ParserPool } from './markdown/parser-pool.js';
import { afterNextFrame } from './frames.js';
import { chunkStarts, splitAt } from './markdown/chunks.js';
import { opensUnclosedFrontMatter } from './front-matter.js';
import { readingPlugins } from './markdown/reading-plugins.js';
import { MarkdownWriter } from './markdown/writer.js';
import { rewriteTogether } from './markdown/rewrite-together.js';
import { BlockRewriter } from './markdown/block-rewriter.js';
import { Provenance } from './markdown/provenance.js';
import { baseFor } from './markdown/assembly.js';
import { Respelling } from './markdown/respelling.js';
import { blockLimitPlugin, BlockCounter, utf8Bytes } from './block-limit.js';
import { carriedSelection } from './carried-caret.js';
import { mark } from './launch-marks.js';

// Long documents are shown progressively: the first part at once, the rest
// read in pieces by parser workers side by side, and here between other
// work, and appended in order. Until then the text not yet
// appended is kept verbatim, so getMarkdown always answers the whole text.
// Documents up to WHOLE_DOCUMENT are read at once. Of a longer one, the
// first part is as many pieces of at least FIRST_PIECE (and at most
// FIRST_PIECES of them) as fill the first screen by the heights the viewport
// takes blocks to have: reading and drawing it is what the first screen
// waits for. Cutting the rest into pieces and handing them to the workers
// waits until that screen is drawn.
// A long text may also come in parts (its start, then the rest in order, see
// appendText): the first screen is read from the complete pieces of what
// came, as soon as they fill it, and the rest is cut into pieces once all of
// it is in. Such a text holds no link or footnote definitions (a text that
// has any comes whole: they apply to every part of it).
const WHOLE_DOCUMENT = 8 * 1024;
const FIRST_PIECE = 512;
const FIRST_PIECES = 16;
const LATER_PART = 8 * 1024;
// A key moving the caret down reads on ahead of it when fewer blocks than this follow it.
const AHEAD_BLOCKS = 200;
// Pieces ready to be appended are taken for about this long before the page
// draws and answers input again.
const SLICE_MS = 50;
// While workers are still reading, pieces are appended at most this often,
// and less often when appending takes long: the gap is at least
// APPEND_GAP_FACTOR times what the last append took.
const APPEND_GAP_MS = 500;
const APPEND_GAP_FACTOR = 5;
// Parser workers started with the page stop after this long if no long
// document has come to keep them busy.
const IDLE_WORKERS_MS = 10000;
// A page that has no document this long after it was built gets ready for one
// (see warmUpUnlessLoaded). A page opened for a document is asked for it as
// soon as it reports "ready", well within this.
const WARM_UP_DELAY_MS = 250;

// A little of each kind of block and span the editor draws, read and drawn
// while a new page waits for its first document (see warmUp).
const WARM_UP_TEXT = [
  '# Title',
  'Text with *emphasis*, **strong text**, `code`, ~~struck~~, a [link](https://example.com) and $x^2$.\nA second line.',
  '- one\n- two\n  - nested',
  '1. first\n2. second',
  '- [ ] open\n- [x] done',
  '| A | B |\n| :- | -: |\n| 1 | 2 |',
  '```js\nlet x = 1;\n```',
  '> A quote.',
  '$$\ny = x^2\n$$',
  '---',
].join('\n\n');

// Where the time of loading a long document goes, in ms: the first part
// (read here), the rest's pieces read by workers (their own time, summed) and
// here (`owned` of them), turning worker answers into nodes, and the
// `appends` into the document; `firstAnswer` (from a worker), `lastRead`
// and `done` are from the start.
class LoadTimes {
  constructor() {
    this.start = this.now();
    Object.assign(this, { firstPart: 0, pieces: 0, worker: 0, decode: 0, own: 0, owned: 0, append: 0, appends: 0, firstAnswer: 0, lastRead: 0, done: 0 });
  }

  now() {
    return globalThis.performance?.now() ?? Date.now();
  }

  since() {
    return this.now() - this.start;
  }
}

export class MarkdownDocument {
  constructor(editor, pool = null) {
    this.editor = editor;
    this.ctx = editor.ctx;
    this.view = this.ctx.get(editorViewCtx);
    this.schema = this.ctx.get(schemaCtx);
    this.remark = this.ctx.get(remarkCtx);
    this.writer = new MarkdownWriter(this.schema, this.remark, this.ctx.get(remarkStringifyOptionsCtx));
    this.rewriter = new BlockRewriter({ schema: this.schema, remark: this.remark, writer: this.writer });
    // Edited blocks written from their old source, per node (nodes never
    // change, so a block is rewritten once per edit, not once per call), and
    // blocks written anew keeping the spelling of their text, per node and
    // writer's options.
    this.rewritten = new WeakMap();
    this.respelled = new WeakMap();
    this.sources = null;
    // Which loaded block each block on screen comes from (see provenance.js).
    this.provenance = new Provenance();
    // The link and footnote definitions of a long text being read in pieces,
    // as Markdown lines ('' for none; undefined for a text read whole).
    this.definitions = undefined;
    this.pending = '';
    // The part of `pending` not yet cut into `pieces`.
    this.unsplit = '';
    // Characters of the text still to come in parts (see appendText), and
    // whether the text read so far shows its first screen yet.
    this.incoming = 0;
    this.firstScreenShown = true;
    this.pieces = [];
    this.queued = [];
    this.moreTimer = null;
    this.lastAppend = 0;
    this.appendGap = APPEND_GAP_MS;
    this.loadGeneration = 0;
    // Called with each part of a long document read (its own doc) before it
    // is appended, after each part is appended, and once the last one is in.
    this.onPartRead = null;
    this.onAppended = null;
    this.onLoaded = null;
    // Where the time of the last long load went (see LoadTimes).
    this.loadTimes = null;
    this.pool = pool;
    // Workers started with the page that no long document needs for a
    // while stop as well.
    if (pool) setTimeout(() => this.loading || pool.release(), IDLE_WORKERS_MS);
  }

  parse(markdown, options = {}) {
    return parseWithSources(markdown, { schema: this.schema, remark: this.remark, ...options });
  }

  // Reads and draws a small sample and puts the empty document back, all
  // before anything is painted, while the page has no document yet: the
  // script engine compiles the code that reads and draws Markdown, and the
  // page loads its fonts, now rather than when the first document comes,
  // whose first screen then takes about a third as long. Pages are made
  // before they are needed, so this is seldom waited for.
  warmUp() {
    const empty = this.view.state;
    const { doc } = this.parse(WARM_UP_TEXT);
    this.view.updateState(EditorState.create({ doc, plugins: empty.plugins, schema: this.schema }));
    this.view.dom.getBoundingClientRect();
    // Formulas are typeset once they come into view, after this.
    typeset(this.view.dom.ownerDocument.createElement('span'), 'x^2', false);
    this.view.updateState(empty);
  }

  // A page kept for a later document warms up (see warmUp) and starts its
  // parser workers a moment after it is built, unless a document or an edit
  // came first: then the first document's own reading compiles the same code,
  // and nobody waits for a warm-up before the first screen, nor shares the
  // machine with workers a short document does not need (a long one starts
  // them as it is read).
  warmUpUnlessLoaded(win) {
    const untouched = this.view.state;
    win.setTimeout(() => {
      if (this.view.state !== untouched) return;
      this.warmUp();
      this.pool?.room();
    }, WARM_UP_DELAY_MS);
  }

  // Replaces the whole document; history starts afresh. With `following`
  // (a number of characters), `markdown` is only the start of the text: that
  // many more come through appendText.
  load(markdown, following = 0) {
    const generation = ++this.loadGeneration;
    this.pool?.cancel();
    clearTimeout(this.moreTimer);
    this.loadTimes = new LoadTimes();
    this.pieces = [];
    this.queued = [];
    const text = String(markdown ?? '');
    this.incoming = Math.max(0, Number(following) || 0);
    // Link and footnote definitions apply to the whole text: each piece of a
    // long one is read with them all (a text coming in parts has none).
    if (this.incoming) this.definitions = '';
    else this.definitions = text.length > WHOLE_DOCUMENT ? documentDefinitions(text, this.remark) : undefined;
    this.firstScreenShown = false;
    this.showFirstScreen(text, generation);
  }

  // The next part of a text that load began; parts come in order. A part
  // that no text awaits (the page was started again meanwhile) is dropped.
  appendText(part) {
    if (!this.incoming) return;
    const text = String(part ?? '');
    this.incoming = Math.max(0, this.incoming - text.length);
    this.pending += text;
    this.unsplit += text;
    const generation = this.loadGeneration;
    if (!this.firstScreenShown) {
      this.showFirstScreen(this.pending, generation);
      // What came is shown now, as after an append.
      if (this.firstScreenShown) this.onAppended?.();
    } else if (!this.incoming) {
      this.splitRestOnceDrawn(generation);
    }
  }

  // Shows the first screen of `text` (what came of the text so far) once it
  // holds it: until then the editor shows an empty document and keeps the
  // text as it came.
  showFirstScreen(text, generation) {
    const read = this.readFirstScreen(text, !this.incoming);
    const { doc, sources } = read ?? this.parse('');
    const state = EditorState.create({ doc, plugins: this.view.state.plugins, schema: this.schema });
    this.view.updateState(state);
    this.sources = rebind(sources, this.view.state.doc);
    this.provenance = new Provenance(this.sources.records);
    if (this.definitions) this.sources = withDocumentDefinitions(this.sources, this.definitions);
    this.firstScreenShown = Boolean(read);
    if (read) this.loadTimes.firstPart = this.loadTimes.since();
    this.pending = read ? read.rest : text;
    this.unsplit = this.pending;
    this.lastAppend = Date.now();
    this.appendGap = APPEND_GAP_MS;
    if (!this.pending && !this.incoming) {
      this.pool?.release();
      return;
    }
    // Workers not running yet load their script meanwhile.
    this.pool?.room();
    if (read && !this.incoming) this.splitRestOnceDrawn(generation);
  }

  splitRestOnceDrawn(generation) {
    if (this.pending) afterNextFrame(this.view.dom.ownerDocument.defaultView, () => this.splitRest(generation));
  }

  // The start of `markdown` read into nodes: pieces until they fill the
  // first screen. `rest` is the text after them. Of a text that does not end
  // there (`whole` false) only pieces followed by the start of another are
  // read, and none when it holds no such piece yet (null).
  readFirstScreen(markdown, whole = true) {
    // Front matter is read whole: its closing line may be yet to come.
    if (!whole && opensUnclosedFrontMatter(markdown)) return null;
    const starts = markdown.length <= WHOLE_DOCUMENT && whole ? [0] : chunkStarts(markdown, FIRST_PIECE, FIRST_PIECES);
    // Where the scan stopped early, or the text goes on, the last start only
    // ends the piece before.
    const pieces = starts.length > FIRST_PIECES || !whole ? starts.length - 1 : starts.length;
    if (!pieces) return null;
    const reads = [];
    let height = 0;
    let end = 0;
    for (let i = 0; i < pieces && (i === 0 || height < screenHeight()); i++) {
      end = i + 1 < starts.length ? starts[i + 1] : markdown.length;
      const read = this.parse(markdown.slice(starts[i], end), { definitions: this.definitions });
      height += estimatedHeight(read.doc);
      reads.push(read);
    }
    // Until they fill the screen, the text that goes on is waited for.
    if (!whole && height < screenHeight() && pieces < FIRST_PIECES) return null;
    const [first, ...more] = reads;
    if (!more.length) return { ...first, rest: markdown.slice(end) };
    const doc = first.doc.copy(Fragment.fromArray(reads.flatMap((read) => read.doc.content.content)));
    return { doc, sources: appendSources(first.sources, more.map((read) => read.sources), doc), rest: markdown.slice(end) };
  }

  // Cuts the text after the first part into pieces and hands them to the
  // workers; the page appends them as they come.
  splitRest(generation) {
    if (generation !== this.loadGeneration || !this.unsplit || this.incoming) return;
    this.pieces = splitAt(this.unsplit, chunkStarts(this.unsplit, LATER_PART)).map((text) => ({ text, read: null, ready: false, queued: true }));
    this.queued = this.pieces.slice();
    this.unsplit = '';
    this.loadTimes.pieces = this.pieces.length;
    this.feedWorkers(generation);
    this.scheduleMore(generation);
  }

  // Hands queued pieces to the workers while they have room. Each piece is
  // turned into nodes as it comes back, between other work, while the
  // workers read on.
  feedWorkers(generation) {
    while (this.pool && this.queued.length && this.pool.room() > 0) {
      const piece = this.queued.shift();
      piece.queued = false;
      const settle = (read) => {
        // A piece the page has read meanwhile keeps that reading.
        if (generation !== this.loadGeneration || piece.ready) return;
        const times = this.loadTimes;
        const start = times.now();
        piece.read = read ? this.fromWorker(piece.text, read) : null;
        piece.ready = true;
        if (piece.read) this.partRead(piece.read);
        times.decode += times.now() - start;
        times.worker += read?.ms ?? 0;
        times.lastRead = times.since();
        if (read && !times.firstAnswer) times.firstAnswer = times.lastRead;
        this.feedWorkers(generation);
        // Pieces are appended from the front: one that extends the ready
        // run there may complete an append. Once every piece is handed out,
        // each answer is also a turn for the page to read a held one.
        if (!this.queued.length || this.pieces.slice(0, this.pieces.indexOf(piece)).every((p) => p.ready)) this.scheduleMore(generation);
      };
      this.pool.parse(piece.text, this.definitions).then(settle, () => settle(null));
    }
  }

  // A part read (by a worker or here) and not yet appended: what is kept per
  // block about it (the heights its blocks are taken to have, and whatever
  // `onPartRead` keeps) is made now, while the rest is still being read,
  // rather than in the append that every part after it waits for.
  partRead(read) {
    estimatedHeight(read.doc);
    this.onPartRead?.(read.doc);
  }

  // A piece as read by a worker, or null (then it is read here) when its
  // nodes do not fit this editor's schema.
  fromWorker(text, read) {
    try {
      return sourcesFromRead(text, read, this.schema);
    } catch {
      return null;
    }
  }

  get loading() {
    return this.pending !== '' || this.incoming > 0;
  }

  scheduleMore(generation, delay = 0) {
    clearTimeout(this.moreTimer);
    this.moreTimer = setTimeout(() => this.loadMore(generation), delay);
  }

  // Appends the next pieces of a long document, as many as are ready within
  // one slice of work. Each appended document change costs a walk over the
  // whole document, so while pieces are still being read they are gathered
  // for a while and appended together. Meanwhile the page reads pieces no
  // worker has taken yet, one per turn: the one needed next, else the last
  // one while there are more than the workers will soon take, and once all
  // are handed out, the last ones the workers still hold (see lastHeld).
  loadMore(generation) {
    if (generation !== this.loadGeneration || !this.pending || this.incoming) return;
    this.splitRest(generation);
    const allReady = this.pieces.every((piece) => piece.ready);
    const wait = allReady ? 0 : this.lastAppend + this.appendGap - Date.now();
    const appendable = allReady || this.readyBlocks() + this.view.state.doc.childCount > WINDOWED_BLOCKS || -wait >= this.appendGap;
    if (appendable && wait <= 0) {
      this.append();
      if (this.pending) this.scheduleMore(generation);
      return;
    }
    const next = this.pieces.find((piece) => !piece.ready);
    const own = next?.queued ? next : this.queued.length > (this.pool?.size ?? 0) ? this.queued[this.queued.length - 1] : this.lastHeld();
    if (own) {
      this.readHere(own);
      this.scheduleMore(generation);
    } else if (appendable) {
      this.scheduleMore(generation, wait);
    }
  }

  // Reads a piece here rather than wait for a worker (whose answer for it is dropped).
  readHere(piece) {
    if (piece.queued) this.queued.splice(this.queued.indexOf(piece), 1);
    piece.queued = false;
    const times = this.loadTimes;
    const start = times.now();
    piece.read = this.parse(piece.text, { definitions: this.definitions });
    piece.ready = true;
    this.partRead(piece.read);
    times.own += times.now() - start;
    times.owned++;
    times.lastRead = times.since();
  }

  // Down or Page Down (with or without Shift) near the end of what a long note still being
  // read shows: the pieces that follow are read and appended at once, so the caret moves
  // on into the note's text rather than stop at the end of the part read so far.
  readAheadFor(event) {
    if ((event.key !== 'ArrowDown' && event.key !== 'PageDown') || event.ctrlKey || event.altKey || event.metaKey) return;
    if (!this.loading || this.incoming) return;
    const { doc, selection } = this.view.state;
    if (doc.childCount - selection.$head.index(0) > AHEAD_BLOCKS) return;
    this.splitRest(this.loadGeneration);
    let blocks = 0;
    for (const piece of this.pieces) {
      if (blocks > AHEAD_BLOCKS) break;
      if (!piece.ready) this.readHere(piece);
      blocks += piece.read?.doc.childCount ?? 0;
    }
    if (this.pieces[0]?.ready) this.append();
  }

  // Once every piece has been handed out, the last one still held by a
  // worker (the one it would read last) while the workers hold more than one
  // each: the page reads it rather than wait idle for the workers to finish,
  // and the worker's answer for it, coming later, is dropped.
  lastHeld() {
    if (this.queued.length || !this.pool) return null;
    const held = this.pieces.filter((piece) => !piece.ready);
    return held.length > this.pool.size ? held[held.length - 1] : null;
  }

  // Top-level blocks in the pieces ready at the front, the ones the next
  // append takes. Until the document would have more than a windowed
  // document's worth of them, appends wait (unless every piece is read, or
  // for at most one more gap between appends, so that a document of few
  // long blocks still grows while it loads): a shorter one is drawn whole,
  // all of it to be taken down again when the next append makes it long
  // enough to be windowed.
  readyBlocks() {
    let blocks = 0;
    for (const piece of this.pieces) {
      if (!piece.ready) break;
      blocks += piece.read?.doc.childCount ?? 0;
    }
    return blocks;
  }

  append() {
    const times = this.loadTimes;
    const started = times.now();
    const start = Date.now();
    const reads = [];
    while (this.pieces.length && this.pieces[0].ready && (!reads.length || Date.now() - start < SLICE_MS)) {
      const next = this.pieces.shift();
      reads.push({ text: next.text, ...(next.read ?? this.parse(next.text, { definitions: this.definitions })) });
    }
    const untouched = this.view.state.doc === this.sources.doc;
    const { tr } = this.view.state;
    // One insertion: each copies the document's list of blocks.
    tr.insert(tr.doc.content.size, Fragment.fromArray(reads.flatMap((read) => read.doc.content.content)));
    tr.setMeta('addToHistory', false).setMeta('markloom.fromHost', true).setMeta('markloom.loading', true);
    this.pending = this.pending.slice(reads.reduce((length, read) => length + read.text.length, 0));
    const dispatched = Date.now();
    this.view.dispatch(tr);
    this.lastAppend = Date.now();
    this.appendGap = Math.max(APPEND_GAP_MS, APPEND_GAP_FACTOR * (this.lastAppend - dispatched));
    this.sources = appendSources(this.sources, reads.map((read) => read.sources), untouched ? this.view.state.doc : null);
    for (const read of reads) this.provenance.add(read.sources.records);
    times.append += times.now() - started;
    times.appends++;
    if (!this.pending) this.pool?.release();
    this.onAppended?.();
    if (this.pending) return;
    times.done = times.since();
    mark('settled');
    this.onLoaded?.();
  }

  // Replaces the content as one undoable change (an external change to the
  // open file, or another pane's text merged in). Only the stretch that
  // differs is replaced: the blocks around it stay the same nodes, and the
  // caret is carried through the change, in its block (see carried-caret.js).
  replace(markdown) {
    this.loadGeneration++;
    this.pool?.cancel();
    clearTimeout(this.moreTimer);
    this.pieces = [];
    this.queued = [];
    this.pending = '';
    this.unsplit = '';
    this.incoming = 0;
    this.firstScreenShown = true;
    const { doc, sources } = this.parse(String(markdown ?? ''));
    const { state } = this.view;
    const start = state.doc.content.findDiffStart(doc.content);
    if (start !== null) {
      let { a: endOld, b: endNew } = state.doc.content.findDiffEnd(doc.content);
      // Where the change repeats text beside it, the two ends can pass the start.
      const overlap = start - Math.min(endOld, endNew);
      if (overlap > 0) {
        endOld += overlap;
        endNew += overlap;
      }
      const carried = state.selection instanceof TextSelection ? carriedSelection(state.doc, doc, state.selection) : null;
      const tr = state.tr.replace(start, endOld, doc.slice(start, endNew));
      if (carried) tr.setSelection(TextSelection.between(tr.doc.resolve(carried.anchor), tr.doc.resolve(carried.head)));
      tr.setMeta('markloom.fromHost', true);
      this.view.dispatch(tr);
    }
    this.sources = rebind(sources, this.view.state.doc);
    this.provenance = new Provenance(this.sources.records);
  }

  // Follows transactions the editor applied (see provenance.js).
  follow(transactions) {
    for (const tr of transactions) this.provenance.follow(tr);
  }

  // Remembers what a copy to the clipboard takes, for a paste of it.
  copied(slice) {
    const { doc, selection } = this.view.state;
    if (slice.size === selection.to - selection.from) this.provenance.copied(doc, selection.from, selection.to, slice);
    this.copiedSlice = slice;
    return slice;
  }

  // A copy or cut: the HTML it puts on the clipboard is remembered with the
  // slice it was made of (see copied).
  watchCopy(event) {
    const data = event.clipboardData;
    if (!data) return false;
    const setData = data.setData.bind(data);
    data.setData = (type, value) => {
      if (type === 'text/html') this.clip = { html: value, slice: this.copiedSlice };
      return setData(type, value);
    };
    return false;
  }

  // A paste of exactly what the last copy put on the clipboard pastes the
  // slice that copy was made of, not one read back from its HTML (which can
  // differ in what the HTML does not carry), so what it pastes is known to be
  // a copy of what was copied (see provenance.js).
  watchPaste(event) {
    const html = event.clipboardData?.getData('text/html');
    const own = (text) => text?.replace(/^<meta[^>]*>/, '');
    this.pasting = html && this.clip && own(html) === own(this.clip.html) ? this.clip.slice : null;
    return false;
  }

  pasted(slice) {
    const copied = this.pasting;
    this.pasting = null;
    return copied && copied.openStart === slice.openStart && copied.openEnd === slice.openEnd ? copied : slice;
  }

  // Puts the selection on a text range (or the nearest valid caret place).
  selectRange(from, to = from) {
    const { state } = this.view;
    const selection = from === to ? TextSelection.near(state.doc.resolve(from)) : TextSelection.create(state.doc, from, to);
    this.view.dispatch(state.tr.setSelection(selection));
  }

  // The bytes a block read from the file took there, when it is long enough to
  // come near the longest a block may be (see BlockCounter): written back in
  // place it keeps them, however the writer would write it anew. The address
  // of a picture is left out, as it is of every count.
  sourceBytes(node) {
    if (this.sourceSizes?.sources !== this.sources) this.sourceSizes = { sources: this.sources, blocks: null };
    const sizes = this.sourceSizes;
    if (!sizes.blocks) {
      sizes.blocks = new WeakMap();
      for (const record of this.sources?.records ?? []) {
        const { group } = record;
        if (group.text.length < LONG_SOURCE || record.index !== 0) continue;
        if (group.size === 1 && (record.node.isTextblock || record.node.type.name === 'math_block')) {
          sizes.blocks.set(record.node, utf8Bytes(group.text) - addressBytes(record.node));
        }
        group.origins?.forEach((mdast, node) => {
          const start = mdast.position?.start?.offset;
          const end = mdast.position?.end?.offset;
          if (!node.isTextblock || start === undefined || end === undefined || sizes.blocks.has(node)) return;
          const lineStart = group.text.lastIndexOf('\n', start - 1) + 1;
          sizes.blocks.set(node, utf8Bytes(group.text.slice(lineStart, end)) - addressBytes(node));
        });
      }
    }
    return sizes.blocks.get(node);
  }

  serializeBlock(node) {
    return this.writer.write(node);
  }

  // The text is written once per document state: statistics and native
  // code asking for the same state share it.
  markdown() {
    const { doc } = this.view.state;
    const written = this.writtenMarkdown();
    if (written !== null) return written;
    const text = this.write(doc);
    this.lastWritten = { doc, sources: this.sources, pending: this.pending, text };
    return text;
  }

  // The text of the document as it stands when that costs no writing (it is unchanged
  // since it was read, or was written already), else null.
  writtenMarkdown() {
    const last = this.lastWritten;
    const { doc } = this.view.state;
    if (last && last.doc === doc && last.sources === this.sources && last.pending === this.pending) return last.text;
    return this.sources && doc === this.sources.doc ? this.sources.markdown + this.pending : null;
  }

  write(doc) {
    const sources = this.sources;
    const context = readingContext(sources);
    const cuts = {
      cut: (record, pos, side) => this.rewriter.cut(record.node, record.group.text, context, record.group.origins, pos, side),
      textStart: (record) => this.rewriter.textStart(record.node, record.group.text, context, record.group.origins),
      partSource: (record, textblock, from, to) => this.rewriter.partSource(record.node, record.group.text, context, record.group.origins, textblock, from, to),
      references: (record) => this.rewriter.referencesOf(record.node, record.group.text, context, record.group.origins),
    };
    const respelling = (pieces) => new Respelling(pieces, { rewriter: this.rewriter, writer: this.writer, context });
    // (Throws when the rewriter cannot follow the block.)
    const rewrite = (rewriter, node, pieces) => {
      const base = baseFor(node, pieces, cuts);
      if (!base) return null;
      const { record } = base;
      return { record, text: rewriter.rewrite(record.node, node, record.group.text, base.stretches, context, record.group.origins, respelling(pieces), record.references) };
    };
    rewriteTogether(this.editedBlocks(doc), { rewriter: this.rewriter, context, rewrite, done: (node, result) => this.rewritten.set(node, result) });
    const blocks = {
      write: (node, options = {}, pieces = []) => (pieces.length ? this.respell(node, options, respelling(pieces), context) : null) ?? this.writer.write(node, options),
      writeAll: (nodes) => this.writer.writeAll(nodes),
      rewrite: (node, pieces) => {
        const base = baseFor(node, pieces, cuts);
        if (!base) return null;
        const cached = this.rewritten.get(node);
        if (cached?.record === base.record) return cached.text;
        const { record } = base;
        let text = null;
        try {
          text = rewrite(this.rewriter, node, pieces).text;
        } catch (error) {
          // Written anew instead: a block the rewriter cannot follow never keeps the note from being saved.
          console.error(error);
        }
        this.rewritten.set(node, { record, text });
        return text;
      },
      readsAs: (text, nodes) => this.rewriter.readsAs(text, nodes, context),
      definitionsIn: (text) => this.rewriter.definitionsIn(text),
    };
    return serializeWithSources(doc, sources, this.provenance, blocks) + this.pending;
  }

  // The top-level blocks of `doc` edited since it was read and not yet
  // rewritten, with their pieces (see provenance.js).
  editedBlocks(doc) {
    const edited = [];
    for (let i = 0; i < doc.childCount; i++) {
      const node = doc.child(i);
      if (this.provenance.loaded.get(node) || this.rewritten.has(node)) continue;
      const pieces = this.provenance.piecesOf(node);
      if (pieces.length) edited.push({ node, pieces });
    }
    return edited;
  }

  // A top-level block written anew with the spelling of its text kept (see
  // respelling.js), as the first way of doing so that reads back as the
  // block; null when none does. (What is written as the writer writes the
  // block anyway needs no reading back.)
  respell(node, options, respelling, context) {
    const key = JSON.stringify(options);
    const cached = this.respelled.get(node);
    if (cached?.sources === this.sources && cached.key === key) return cached.text;
    let text = null;
    try {
      // (Text kept as written beside what is written anew, then the same escaping all that could
      // read otherwise, then only the blocks in it that are untouched copies kept: those are as
      // they were, where text edited in place can read otherwise once it stands elsewhere.)
      for (const [strict, texts] of [[false, true], [true, true], [true, false]]) {
        const spelled = respelling.write(node, 0, options, strict, texts);
        if (spelled === null) break;
        if (spelled === this.writer.write(node, options) || this.rewriter.readsAs(spelled, node, context)) {
          text = spelled;
          break;
        }
      }
    } catch (error) {
      // Written plainly instead: a block that cannot be respelled never keeps the note from being saved.
      console.error(error);
    }
    this.respelled.set(node, { sources: this.sources, key, text });
    return text;
  }
}

// Blocks shorter than this in the file are far from the longest a block may be.
const LONG_SOURCE = 32 * 1024;

// The bytes of the addresses of a block's pictures.
function addressBytes(node) {
  let bytes = 0;
  node.descendants((child) => {
    if (child.type.name === 'image') bytes += utf8Bytes(child.attrs.src ?? '');
    return !child.isInline;
  });
  return bytes;
}

// After every change the library keeps each table cell's alignment with its
// header's (comparing the whole document with the one before to find the
// change) and fills tables out to rectangles (walking every top-level block
// for changed ones). Both walks grow with the whole document, and neither has
// anything to do when no table's shape or alignment can have changed: for
// pieces of a document being loaded (taken as read, as the first part is),
// for edits of text and marks inside one textblock, such as typing, and for
// changes that start and end outside every table and put in none (deleting
// everything, a paste of paragraphs, Undo of either).
function leavesTablesAlone(tr) {
  if (tr.getMeta('markloom.loading')) return true;
  return tr.steps.every((step, i) => {
    if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return true;
    if (!(step instanceof ReplaceStep)) return false;
    const doc = tr.docs[i];
    const $from = doc.resolve(step.from);
    const $to = doc.resolve(step.to);
    return typedInOneTextblock(step, $from, $to) || (!inTable($from) && !inTable($to) && !holdsTable(step.slice.content));
  });
}

function typedInOneTextblock(step, $from, $to) {
  if (step.structure || step.slice.openStart || step.slice.openEnd) return false;
  if (!$from.parent.isTextblock || !$from.sameParent($to)) return false;
  let inline = true;
  step.slice.content.forEach((node) => (inline &&= node.isInline));
  return inline;
}

function holdsTable(fragment) {
  let found = false;
  fragment.descendants((node) => {
    found ||= Boolean(node.type.spec.tableRole);
    return !found && !node.isTextblock;
  });
  return found;
}

function skipWhileTablesAlone(plugin) {
  const append = plugin?.spec.appendTransaction;
  if (!append) return;
  plugin.spec.appendTransaction = (trs, ...states) => (trs.every(leavesTablesAlone) ? undefined : append.call(plugin, trs, ...states));
}

export async function createEditor(root, { onTransaction, editable, onBlockTooLong, longestBlockBytes, longestBlockLines } = {}) {
  // The parser workers start with the first long document, or while a page
  // waits for its first document (see warmUpUnlessLoaded); they stop once
  // the document has been read, as after any load.
  const pool = ParserPool.forWindow(root.ownerDocument.defaultView);
  let doc = null;
  const counter = new BlockCounter({
    limit: () => longestBlockBytes?.() ?? Infinity,
    lineLimit: () => longestBlockLines?.() ?? Infinity,
    eol: () => doc?.sources?.eol.length ?? 1,
    sourceBytes: (node) => doc?.sourceBytes(node),
  });
  const editor = Editor.make()
    .config((ctx) => {
      ctx.set(rootCtx, root);
      // Code is never spell checked: identifiers are no words.
      ctx.set(codeBlockAttr.key, () => ({ pre: { spellcheck: 'false' }, code: {} }));
      ctx.set(inlineCodeAttr.key, () => ({ spellcheck: 'false' }));
      ctx.update(editorViewOptionsCtx, (prev) => ({
        ...prev,
        editable: () => (editable ? editable() : true),
        attributes: (state) => ({ class: 'markloom-editor', spellcheck: spellCheckAttribute(state) }),
        dispatchTransaction(tr) {
          const view = ctx.get(editorViewCtx);
          const before = view.state;
          const { state, transactions } = before.applyTransaction(tr);
          view.updateState(state);
          doc?.follow(transactions);
          // A transaction a plugin refused (see block-limit.js) changed nothing.
          if (transactions.length) onTransaction?.(tr, before, view.state);
        },
      }));
    })
    // (Before the table plugins, which would fill an emptied header row with cells of the wrong kind.)
    .use(writablePlugin)
    .use(readingPlugins)
    .use(htmlView)
    .use(imageView)
    .use(findPlugin)
    .use([linkKeysPlugin, linkRetypingPlugin, ...wikiCommand, mediaPastePlugin, textPastePlugin, diffPlugin])
    .use(focusBlockPlugin)
    .use(typingPlugin)
    .use(blockLimitPlugin(counter, (limit) => onBlockTooLong?.(limit)))
    .use(codeTypingPlugin)
    .use(taskItemKeys)
    .use(emptyItemKeys)
    .use(tabKeys)
    .use([mathInlineInputRule, mathEditingPlugin])
    .use(viewportPlugin)
    .use(textRunsPlugin)
    .use(inSightPlugin)
    .use(history)
    .use(clipboard);
  await editor.create();
  // Plain text pasted is read as a note is (see parseMarkdown): without the GFM
  // constructs it cannot hold, which would try an address at every word of a
  // long line and a table at every paragraph.
  const schema = editor.ctx.get(schemaCtx);
  const remark = editor.ctx.get(remarkCtx);
  editor.ctx.set(parserCtx, (text) => readMarkdown(text, { schema, remark, minChunk: Infinity }).doc);
  // What a copy puts on the clipboard as text is written as the note is (the
  // library's own writer failed on an emptied task, and the copy with it).
  editor.ctx.set(serializerCtx, (node) => doc.writer.writeDocument(node));
  skipWhileTablesAlone(keepTableAlignPlugin.plugin());
  skipWhileTablesAlone(tableEditingPlugin.plugin());
  const view = editor.ctx.get(editorViewCtx);
  doc = new MarkdownDocument(editor, pool);
  const pasteRules = view.props.transformPasted;
  view.setProps({
    nodeViews: withStandIns(view.props.nodeViews ?? {}, editor.ctx.get(schemaCtx)),
    transformCopied: (slice) => doc.copied(slice),
    // (After the library's own paste rules.)
    transformPasted: (slice, ...rest) => doc.pasted(pasteRules ? pasteRules(slice, ...rest) : slice),
    handleDOMEvents: {
      ...view.props.handleDOMEvents,
      copy: (_view, event) => doc.watchCopy(event),
      cut: (_view, event) => doc.watchCopy(event),
      paste: (_view, event) => doc.watchPaste(event),
    },
    handleKeyDown: (_view, event) => {
      doc.readAheadFor(event);
      return downFromLastBlock(view, event) || tabInLastCell(view, event);
    },
  });
  // Before the editor's own handlers, which would put the caret where the
  // pointer is.
  root.ownerDocument.addEventListener('mousedown', (event) => {
    if (clickBelowLastBlock(view, event, () => doc.loading)) event.stopPropagation();
    else clickAroundText(view, event);
  }, true);
  return doc;
}
