// Owns the page's state between the bridge and the editor: the document's
// file path, read-only flag and settings, the native methods, and the events
// sent to native code.
import { Settings } from './settings.js';
import { ThemeApplier } from './theme.js';
import { pageContext } from './page-context.js';
import { collectHeadings, findHeadingBySlug } from './outline.js';
import { textStats, taskStats } from './stats.js';
import { exportHTML } from './export.js';
import { runFind, stepFind, clearFind, findResults, findState } from './find.js';
import { SETTING_CLASSES, SETTING_DEFAULTS, centreCaret, setFocusMarking } from './modes.js';
import * as cmd from './commands.js';
import { revealPosition } from './viewport.js';
import { placeOf, placePositions, restorePlace, topVisiblePosition } from './place.js';
import { LinkSession } from './links/link-session.js';
import { insertWikiLink } from './links/wiki-command.js';
import { mediaSources } from './media-sources.js';
import { insertMedia, placeCaretAtPoint, showDropMark, hideDropMark } from './media-insert.js';
import { showDiff, clearDiff } from './diff-view.js';
import { flushTyping } from './typing.js';
import { LEAVES_TEXT } from './note-end.js';
import { afterNextFrame } from './frames.js';
import { mark } from './launch-marks.js';
import { loadMath } from './math-typeset.js';
import { undoDepth, redoDepth } from '@milkdown/kit/prose/history';

const STATS_DELAY_MS = 250;
const SCROLL_REPORT_MS = 50;
// Above this document size, outline and task reports wait for a pause in
// typing instead of being sent on every keystroke, and both they and the
// statistics wait for a longer pause: each one writes or sends the whole
// document's worth (every heading's position moves with the text before
// it), which a key typed meanwhile would have to wait for.
const LARGE_DOCUMENT = 100000;
const LARGE_DOCUMENT_DELAY_MS = 600;

export class PageController {
  constructor({ bridge, win, config }) {
    this.bridge = bridge;
    this.win = win;
    this.document = win.document;
    this.doc = null;
    // The page's account of the input it took (see input-marks.js), given by its start.
    this.inputMarks = null;
    this.filePath = '';
    this.readOnly = false;
    this.pendingMarkdown = null;
    // A heading named when a long document was opened that comes in later.
    this.laterAnchor = null;
    // Where the caret and the view go in the document given while the editor was built,
    // and in a long document being read, once the part that holds them is in.
    this.pendingPlace = null;
    this.laterPlace = null;
    // How many notes setMarkdown has been given, counted as they come (also before the
    // editor exists): "noteRead" names the one read, so that native code tells the
    // reading of the note it gave last from that of one it gave before.
    this.notesGiven = 0;
    this.settings = new Settings(config?.settings ?? {});
    // The most bytes and lines a block may hold, as written (see block-limit.js); none
    // given, no limit.
    this.longestBlockBytes = Infinity;
    this.longestBlockLines = Infinity;
    this.configure(config);
    this.theme = new ThemeApplier(this.document.documentElement);
    this.lastHeadings = '';
    this.lastSelection = '';
    this.lastTasks = '';
    this.lastStats = '';
    this.lastHistory = '';
    this.statsTimer = null;
    this.scrollTimer = null;
    this.title = { editing: false, lastCommitted: null };
    this.links = new LinkSession({ post: (type, payload) => this.bridge.post(type, payload), readOnly: () => this.readOnly });
  }

  configure(config) {
    const longest = Number(config?.longestBlockBytes);
    if (longest > 0) this.longestBlockBytes = longest;
    const lines = Number(config?.longestBlockLines);
    if (lines > 0) this.longestBlockLines = lines;
  }

  // ---- native methods ------------------------------------------------------

  registerMethods() {
    const withView = (fn) => (...args) => {
      if (!this.doc) return null;
      fn(this.doc.view, ...args);
      return null;
    };
    // Characters typed but not yet put in go in before any native call.
    const methods = {
      setMarkdown: (markdown, filePath, anchor, following) => {
        this.notesGiven += 1;
        return this.setMarkdown(markdown, filePath, anchor, following);
      },
      appendMarkdown: (text) => this.appendMarkdown(text),
      replaceContent: (markdown, filePath) => this.replaceContent(markdown, filePath),
      getMarkdown: () => this.getMarkdown(),
      getMarkdownAndPlace: () => ({ markdown: this.getMarkdown(), place: this.placeNow(), input: this.inputMarks?.account() ?? null }),
      getPlace: () => this.placeNow(),
      setPlace: (place, id) => this.setPlace(place, id),
      setReadOnly: (flag) => this.setReadOnly(flag),
      focusEditor: () => this.focusEditor(),
      getSelectedText: () => this.getSelectedText(),
      getExportHTML: (stylesheet, title, mathAsSource) => this.getExportHTML(stylesheet, title, mathAsSource),
      scrollToPosition: (pos) => this.scrollToPosition(pos),
      scrollToHeading: (slug) => this.scrollToHeading(slug),
      'settings.update': (entries) => this.settings.update(entries),
      'settings.deactivate': (keys) => this.settings.deactivate(keys),

      applyFormat: this.editing((view, mark) => cmd.applyFormat(view, mark)),
      insertHeading: this.editing((view, level) => cmd.insertHeading(view, level)),
      setBlockTypeParagraph: this.editing((view) => cmd.setParagraph(view)),
      toggleList: this.editing((view, kind) => cmd.toggleList(view, kind)),
      toggleCodeBlock: this.editing((view) => cmd.toggleCodeBlock(view)),
      toggleBlockquote: this.editing((view) => cmd.toggleBlockquote(view)),
      insertCodeBlock: this.editing((view) => cmd.insertCodeBlock(view)),
      insertHorizontalRule: this.editing((view) => cmd.insertHorizontalRule(view)),
      insertTable: this.editing((view) => cmd.insertTable(view)),
      insertWikiLink: this.editing((view) => insertWikiLink(view)),
      insertMathBlock: this.editing((view) => cmd.insertMathBlock(view)),
      selectAll: withView((view) => cmd.selectAll(view)),
      undo: this.editing((view) => cmd.undo(view)),
      redo: this.editing((view) => cmd.redo(view)),

      tableAddRowBefore: this.editing((view) => cmd.tableCommand(view, 'tableAddRowBefore')),
      tableAddRowAfter: this.editing((view) => cmd.tableCommand(view, 'tableAddRowAfter')),
      tableAddColBefore: this.editing((view) => cmd.tableCommand(view, 'tableAddColBefore')),
      tableAddColAfter: this.editing((view) => cmd.tableCommand(view, 'tableAddColAfter')),
      tableDeleteRow: this.editing((view) => cmd.tableCommand(view, 'tableDeleteRow')),
      tableDeleteCol: this.editing((view) => cmd.tableCommand(view, 'tableDeleteCol')),
      tableDeleteTable: this.editing((view) => cmd.tableCommand(view, 'tableDeleteTable')),
      tableSetAlign: this.editing((view, align) => cmd.tableSetAlign(view, align)),

      insertLink: this.editing(() => this.links.insertLink((view) => cmd.insertLink(view))),
      insertImageAtCursor: this.editing((view, src, alt) => insertMedia(view, src, alt)),
      insertVideoAtCursor: this.editing((view, src) => insertMedia(view, src, '')),
      placeCaretAtPoint: this.editing((view, x, y) => placeCaretAtPoint(view, x, y)),
      showDropMark: this.editing((view, x, y) => showDropMark(view, x, y)),
      hideDropMark: withView((view) => hideDropMark(view)),
      refreshMediaSources: () => mediaSources.refresh(),
      setMarkdownDiff: (baseline, text) => this.setMarkdownDiff(baseline, text),
      ...Object.fromEntries(Object.entries(this.links.methods()).map(([name, fn]) => [name, withView((_view, ...args) => fn(...args))])),

      find: withView((view, text) => { runFind(view, text); this.postFindResults(); }),
      findNext: withView((view) => { stepFind(view, 1); this.postFindResults(); }),
      findPrevious: withView((view) => { stepFind(view, -1); this.postFindResults(); }),
      clearFind: withView((view) => { clearFind(view); this.postFindResults(); }),
      setTopInset: (px) => this.setTopInset(px),
    };
    for (const [name, fn] of Object.entries(methods)) {
      this.bridge.register(name, (...args) => {
        if (this.doc) flushTyping(this.doc.view);
        return fn(...args);
      });
    }
  }

  // Wraps a command that changes the document: ignored while read-only.
  editing(fn) {
    return (...args) => {
      if (!this.doc || this.readOnly) return null;
      fn(this.doc.view, ...args);
      return null;
    };
  }

  attach(doc) {
    this.doc = doc;
    const view = doc.view;
    const request = (type, payload) => this.bridge.request(type, payload);
    pageContext.request = request;
    mediaSources.request = request;
    this.links.attach(view, this.win);
    view.dom.addEventListener('focus', () => this.bridge.post('focus', {}));
    view.dom.addEventListener('blur', () => {
      this.commitTitle();
      this.bridge.post('blur', {});
    });
    view.dom.addEventListener('keydown', (e) => this.onKeyDown(e), true);
    view.dom.addEventListener('mousemove', (e) => this.onMouseMove(e));
    view.dom.addEventListener('mouseleave', () => this.postTableHover(false, null));
    view.dom.addEventListener('click', (e) => this.onClick(e));
    this.takeFocusWithThePage();
    this.win.addEventListener('scroll', () => this.onScroll(), { passive: true });
    for (const type of ['wheel', 'touchmove']) this.win.addEventListener(type, () => this.bridge.post('userScroll', {}), { passive: true });
    this.win.addEventListener('keydown', (e) => {
      if (['PageUp', 'PageDown', 'Home', 'End'].includes(e.key) && !view.hasFocus()) this.bridge.post('userScroll', {});
    });
    this.win.addEventListener('mousedown', (e) => {
      // A press on the window's scroll bar lands on the root element.
      if (e.target === this.document.documentElement) this.bridge.post('userScroll', {});
    });

    // The outline and counts of a long document read in parts follow each
    // part appended, so they are complete once the last part is in.
    doc.onAppended = () => {
      this.reportStructure(view.state.doc);
      this.postStats();
      this.scrollToLaterAnchor();
      this.restoreLaterPlace();
      if (!doc.loading) this.noteRead();
    };
    // The counts and headings of a part's blocks (kept per block) are made
    // as soon as it is read, while the rest is still being read: the reports
    // after the appends then only sum them.
    doc.onPartRead = (part) => {
      collectHeadings(part);
      taskStats(part);
      textStats(part, '');
    };

    this.settings.observe('activeThemeID', (value) => this.theme.apply(value));
    for (const [key, cls] of Object.entries(SETTING_CLASSES)) {
      this.settings.observe(key, (value) => {
        const on = value === undefined ? SETTING_DEFAULTS[key] : Boolean(value);
        this.document.body.classList.toggle(cls, on);
        if (key === 'editor.focusMode') setFocusMarking(view, on);
        if (key === 'editor.typewriterMode' && on) centreCaret(view, this.win);
      });
    }

    if (this.pendingMarkdown !== null) {
      const { markdown, filePath, anchor, following } = this.pendingMarkdown;
      const pending = this.pendingPlace;
      this.pendingMarkdown = null;
      this.setMarkdown(markdown, filePath, anchor, following);
      if (pending && this.setPlace(pending.place, pending.id)) this.placeRestored(pending.id);
    } else {
      doc.warmUpUnlessLoaded(this.win);
      this.reportDocument();
    }
  }

  // `following` (a number of characters): `markdown` is the start of the
  // text, whose that many more characters come through appendMarkdown (see
  // MarkdownDocument.load).
  setMarkdown(markdown, filePath, anchor, following) {
    this.filePath = typeof filePath === 'string' ? filePath : '';
    pageContext.filePath = this.filePath;
    this.pendingPlace = null;
    this.laterPlace = null;
    if (!this.doc) {
      this.pendingMarkdown = { markdown: String(markdown ?? ''), filePath: this.filePath, anchor, following: Number(following) || 0 };
      return null;
    }
    mark('load');
    mediaSources.reset();
    this.doc.load(markdown, following);
    if (!this.doc.loading) this.noteRead();
    mediaSources.renderStale();
    this.links.reset();
    this.title = { editing: false, lastCommitted: null };
    this.reportDocument();
    this.laterAnchor = null;
    if (typeof anchor === 'string' && anchor !== '' && anchor !== 'top') {
      // A heading past the first part of a long document is scrolled to once the rest is in.
      if (this.doc.loading && !findHeadingBySlug(this.doc.view.state.doc, anchor)) this.laterAnchor = anchor;
      else this.scrollToHeading(anchor);
    } else if (anchor === 'top') this.win.scrollTo(0, 0);
    // Formulas are typeset once the text is on the screen.
    afterNextFrame(this.win, () => loadMath());
    mark('loaded');
    return null;
  }

  // The note is the file at `filePath` from now on: answers whether that is another file.
  followFile(filePath) {
    const path = typeof filePath === 'string' ? filePath : '';
    const moved = path !== this.filePath;
    this.filePath = path;
    pageContext.filePath = path;
    if (this.pendingMarkdown) this.pendingMarkdown.filePath = path;
    return moved;
  }

  // The next part of the text setMarkdown began.
  appendMarkdown(text) {
    if (this.doc) {
      this.doc.appendText(text);
      return null;
    }
    // Before the editor is built, the parts join the text it is to load.
    const waiting = this.pendingMarkdown;
    const part = String(text ?? '');
    if (waiting?.following > 0) {
      waiting.markdown += part;
      waiting.following = Math.max(0, waiting.following - part.length);
    }
    return null;
  }

  // The note's text replaced by another (`markdown`; none: the same text, its file moved to
  // `filePath`), the caret carried through the change (see carried-caret.js). A place still
  // to be put back (its part not read yet, or the editor not built) is put back in the text
  // that replaces the one being read, which ends that reading. Answers where the caret and
  // the view stand then: keys typed meanwhile wait for this answer.
  replaceContent(markdown, filePath) {
    const waiting = this.laterPlace ?? this.pendingPlace;
    if (!this.doc) {
      if (typeof markdown === 'string') this.setMarkdown(markdown, filePath, null);
      else this.followFile(filePath);
      this.pendingPlace = waiting;
      return null;
    }
    this.laterPlace = null;
    const moved = this.followFile(filePath);
    const scrollY = this.win.scrollY;
    this.laterAnchor = null;
    if (moved) mediaSources.reset();
    if (typeof markdown === 'string') this.doc.replace(markdown);
    if (moved) mediaSources.renderStale();
    clearDiff(this.doc.view);
    this.win.scrollTo(0, scrollY);
    if (waiting && this.setPlace(waiting.place, waiting.id)) this.placeRestored(waiting.id);
    this.noteRead();
    return this.placeNow();
  }

  // A stored version shown read-only, marked against the current text.
  setMarkdownDiff(baseline, text) {
    if (!this.doc) return this.setMarkdown(text, '', 'top');
    this.filePath = '';
    pageContext.filePath = '';
    this.laterAnchor = null;
    mediaSources.reset();
    this.setReadOnly(true);
    showDiff(this.doc, baseline, text);
    mediaSources.renderStale();
    this.links.reset();
    this.title = { editing: false, lastCommitted: null };
    this.reportDocument();
    this.win.scrollTo(0, 0);
    return null;
  }

  getMarkdown() {
    if (!this.doc) return this.pendingMarkdown ? this.pendingMarkdown.markdown : '';
    const counted = this.doc.writtenMarkdown() !== null;
    const markdown = this.doc.markdown();
    // A long document's line count follows the text written for the save.
    if (!counted && !this.statsTimer) this.postStats();
    return markdown;
  }

  // Puts the caret and the view where a place says (see place.js), and answers whether
  // they are there now. While the editor is being built, and in a long document still
  // being read until the part that holds the place is in, they are put there later, and
  // "placeRestored" with the call's `id` tells when: keys typed before would go elsewhere.
  setPlace(place, id) {
    if (!placePositions(place)) return true;
    if (!this.doc) {
      this.pendingPlace = { place, id };
      return false;
    }
    this.laterPlace = null;
    if (this.doc.loading && Math.max(...placePositions(place)) > this.doc.view.state.doc.content.size) {
      this.laterPlace = { place, id };
      return false;
    }
    restorePlace(this.doc.view, this.win, place);
    return true;
  }

  restoreLaterPlace() {
    const later = this.laterPlace;
    if (later && this.setPlace(later.place, later.id)) this.placeRestored(later.id);
  }

  placeRestored(id) {
    this.bridge.post('placeRestored', { id: Number.isInteger(id) ? id : null });
  }

  // The whole note is read (its last part laid in): a page that ends from now on did not
  // end reading it, and what acts on the whole note (Ctrl+End, Select All) acts on all of it.
  noteRead() {
    this.bridge.post('noteRead', { given: this.notesGiven });
  }

  // Where the caret and the view stand, or are to stand once the part holding them is in.
  placeNow() {
    if (!this.doc) return null;
    return this.laterPlace ? this.laterPlace.place : placeOf(this.doc.view, this.win);
  }

  // Where the caret and the view stand once the page has read every key and click it took:
  // what was typed is put in, and a caret a click moved (read by the editor a moment
  // later) is read now.
  placeAfterInput() {
    const view = this.doc?.view;
    if (!view) return null;
    flushTyping(view);
    try {
      view.domObserver?.forceFlush?.();
      view.domObserver?.flush?.();
    } catch {
      // The place the editor holds is answered as it is.
    }
    return this.placeNow();
  }

  // Room kept above the note for a bar the window lays over the page's top (the find
  // bar): the note is drawn that much lower, so the bar covers none of its lines.
  setTopInset(px) {
    const inset = Math.max(0, Number(px) || 0);
    this.document.documentElement.style.setProperty('--top-inset', `${inset}px`);
    return null;
  }

  setReadOnly(flag) {
    this.readOnly = Boolean(flag);
    this.doc?.view.setProps({});
    this.document.body.classList.toggle('read-only', this.readOnly);
    return null;
  }

  // An editor that already holds the focus keeps its caret. The engine moves the caret
  // at once for a click or a caret key and the editor reads the move a moment later;
  // focusing again in between would put back the caret it read last, and what is
  // typed next would go there.
  // Answers whether the editor holds the focus now: keys the page gets from here on
  // reach the text.
  focusEditor() {
    const view = this.doc?.view;
    if (view && !view.hasFocus()) view.focus();
    return Boolean(view?.hasFocus());
  }

  // Keys reach the page once its view holds the window's keyboard focus, which may be
  // before the editor exists, or while nothing in the page has the focus (the view
  // took it while its window was not yet active): the editor takes it then, before
  // the next key is handled.
  takeFocusWithThePage() {
    const focusWhenPageHasIt = () => {
      const active = this.document.activeElement;
      if (this.document.hasFocus() && (!active || active === this.document.body)) this.focusEditor();
    };
    this.win.addEventListener('focus', focusWhenPageHasIt);
    focusWhenPageHasIt();
  }

  getSelectedText() {
    if (!this.doc) return '';
    const { state } = this.doc.view;
    const { from, to } = state.selection;
    return state.doc.textBetween(from, to, '\n', '');
  }

  getExportHTML(stylesheet, title, mathAsSource) {
    if (!this.doc) return null;
    return exportHTML(this.doc.view.state.doc, this.doc.schema, {
      stylesheet: typeof stylesheet === 'string' ? stylesheet : '',
      title: typeof title === 'string' ? title : '',
      mathAsSource: mathAsSource === true,
      filePath: this.filePath,
    });
  }

  scrollToPosition(pos) {
    if (!this.doc) return null;
    const view = this.doc.view;
    const p = Math.max(0, Math.min(Number(pos) || 0, view.state.doc.content.size));
    revealPosition(view, p);
    let top = 0;
    try {
      const dom = view.nodeDOM(p);
      top = dom && dom.getBoundingClientRect ? dom.getBoundingClientRect().top : view.coordsAtPos(p).top;
    } catch {
      return null;
    }
    this.win.scrollTo(0, Math.max(0, this.win.scrollY + top - 16));
    return null;
  }

  // The heading named when a long document was opened, once the part
  // holding it is in.
  scrollToLaterAnchor() {
    const anchor = this.laterAnchor;
    if (!anchor) return;
    const heading = findHeadingBySlug(this.doc.view.state.doc, anchor);
    if (!heading && this.doc.loading) return;
    this.laterAnchor = null;
    if (heading) this.scrollToPosition(heading.pos);
  }

  scrollToHeading(slug) {
    if (!this.doc) return null;
    if (slug === 'top') {
      this.win.scrollTo(0, 0);
      return null;
    }
    const heading = findHeadingBySlug(this.doc.view.state.doc, slug);
    if (heading) this.scrollToPosition(heading.pos);
    return null;
  }

  // ---- events to native code -----------------------------------------------

  onTransaction(tr, before, after) {
    if (tr.docChanged) {
      // Appending the rest of a long document being loaded is no change, nor
      // is a change that leaves the text as it was (unless a plugin's own
      // change came with it).
      const leavesText = tr.getMeta(LEAVES_TEXT) && tr.doc === after.doc;
      if (!tr.getMeta('markloom.loading') && !leavesText) {
        const payload = { filePath: this.filePath };
        if (tr.getMeta('markloom.fromHost')) payload.fromHost = true;
        this.bridge.post('docChanged', payload);
      }
      // Appended parts are reported once their text is in (see attach).
      if (!tr.getMeta('markloom.loading')) {
        this.scheduleStructure(after.doc);
        this.scheduleStats();
      }
      if (findState(after).query) this.postFindResults();
      this.trackTitle(tr, before, after);
    }
    this.links.onTransaction(tr);
    if (tr.docChanged) this.reportHistory(after);
    if (tr.docChanged || tr.selectionSet) {
      this.reportSelection(after);
      if (tr.selectionSet && this.title.editing && !this.selectionInTitle(after)) this.commitTitle();
      if (this.document.body.classList.contains('typewriter-mode')) this.win.requestAnimationFrame?.(() => centreCaret(this.doc.view, this.win));
    }
  }

  // After a whole new document: every report afresh. Those of a long
  // document still loading (its outline and counts) wait until its first
  // screen is drawn.
  reportDocument() {
    const state = this.doc.view.state;
    this.lastHeadings = '';
    this.lastTasks = '';
    this.lastSelection = '';
    this.reportHistory(state);
    if (this.doc.loading) {
      this.reportSelection(state);
      afterNextFrame(this.win, () => {
        this.reportStructure(this.doc.view.state.doc);
        this.postStats();
      });
      return;
    }
    this.reportStructure(state.doc);
    this.reportSelection(state);
    this.postStats();
  }

  scheduleStructure(doc) {
    clearTimeout(this.structureTimer);
    if (doc.content.size < LARGE_DOCUMENT) {
      this.reportStructure(doc);
      return;
    }
    this.structureTimer = setTimeout(() => this.reportStructure(this.doc.view.state.doc), LARGE_DOCUMENT_DELAY_MS);
  }

  reportStructure(doc) {
    clearTimeout(this.structureTimer);
    const headings = collectHeadings(doc);
    const key = JSON.stringify(headings);
    if (key !== this.lastHeadings) {
      this.lastHeadings = key;
      this.bridge.post('headingsChange', { headings });
    }
    const tasks = taskStats(doc);
    const taskKey = JSON.stringify(tasks);
    if (taskKey !== this.lastTasks) {
      this.lastTasks = taskKey;
      this.bridge.post('taskStats', tasks);
    }
  }

  selectionPayload(state) {
    const { from, to, $from } = state.selection;
    const payload = { from, to, blockType: blockTypeAt($from), inTable: false };
    const alignment = cmd.columnAlignmentAt(state, from);
    if (alignment !== null) {
      payload.inTable = true;
      payload.tableAlignment = alignment;
    }
    return payload;
  }

  reportSelection(state) {
    const payload = this.selectionPayload(state);
    const key = JSON.stringify(payload);
    if (key === this.lastSelection) return;
    this.lastSelection = key;
    this.bridge.post('selectionChange', payload);
  }

  // Whether the history holds a change to undo or to redo, when either changes.
  reportHistory(state) {
    const payload = { canUndo: undoDepth(state) > 0, canRedo: redoDepth(state) > 0 };
    const key = JSON.stringify(payload);
    if (key === this.lastHistory) return;
    this.lastHistory = key;
    this.bridge.post('historyState', payload);
  }

  scheduleStats() {
    clearTimeout(this.statsTimer);
    const large = this.doc.view.state.doc.content.size >= LARGE_DOCUMENT;
    this.statsTimer = setTimeout(() => this.postStats(), large ? LARGE_DOCUMENT_DELAY_MS : STATS_DELAY_MS);
  }

  // The line count is of the Markdown text, which a long document has written only for
  // a save: until the next one it keeps the count last known, as writing a block of
  // megabytes after every pause in typing would hold the page up for seconds.
  postStats() {
    clearTimeout(this.statsTimer);
    this.statsTimer = null;
    const { doc } = this.doc.view.state;
    const markdown = doc.content.size < LARGE_DOCUMENT ? this.doc.markdown() : this.doc.writtenMarkdown();
    const stats = textStats(doc, markdown ?? '');
    if (markdown === null) stats.lineCount = this.lastLineCount ?? 0;
    this.lastLineCount = stats.lineCount;
    const key = JSON.stringify(stats);
    if (key === this.lastStats) return;
    this.lastStats = key;
    this.bridge.post('docStats', stats);
  }

  // A change the user made was left out: it would have made a block longer
  // than `limit` as written, { limitBytes } or { limitLines } (see block-limit.js).
  blockTooLong(limit) {
    this.bridge.post('blockTooLong', { filePath: this.filePath, ...limit });
  }

  postFindResults() {
    if (this.doc) this.bridge.post('findResults', findResults(this.doc.view.state));
  }

  onScroll() {
    if (this.scrollTimer) return;
    this.scrollTimer = setTimeout(() => {
      this.scrollTimer = null;
      const pos = this.doc ? topVisiblePosition(this.doc.view, this.win) : null;
      if (pos !== null) this.bridge.post('scrollPosition', { pos });
    }, SCROLL_REPORT_MS);
  }

  onMouseMove(e) {
    const view = this.doc.view;
    const hit = view.posAtCoords({ left: e.clientX, top: e.clientY });
    const alignment = hit ? cmd.columnAlignmentAt(view.state, hit.pos) : null;
    this.postTableHover(alignment !== null, alignment);
  }

  postTableHover(inTable, alignment) {
    const key = `${inTable}:${alignment}`;
    if (key === this.lastHover) return;
    this.lastHover = key;
    const payload = { inTable };
    if (inTable && alignment) payload.alignment = alignment;
    this.bridge.post('tableHover', payload);
  }

  // A click on a task item's checkbox (drawn before the item) toggles it.
  onClick(e) {
    const li = e.target?.closest?.('li[data-item-type="task"]');
    if (!li || this.readOnly) return;
    const rect = li.getBoundingClientRect();
    if (e.clientX >= rect.left) return;
    const view = this.doc.view;
    const pos = view.posAtDOM(li, 0) - 1;
    const node = view.state.doc.nodeAt(pos);
    if (!node || node.type.name !== 'list_item') return;
    view.dispatch(view.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, checked: !node.attrs.checked }));
    e.preventDefault();
  }

  onKeyDown(e) {
    const mod = e.ctrlKey || e.metaKey;
    const key = e.key.toLowerCase();
    let handled = true;
    if (mod && !e.shiftKey && key === 'f') this.bridge.post('showFind', { selection: this.getSelectedText() });
    else if (mod && !e.shiftKey && key === 'e') this.bridge.post('useSelectionForFind', { selection: this.getSelectedText() });
    else if (mod && key === 'g') this.bridge.post(e.shiftKey ? 'findPreviousKey' : 'findNextKey', {});
    else if (e.key === 'Escape' && findState(this.doc.view.state).query) this.bridge.post('dismissFind', {});
    else handled = false;
    if (handled) {
      e.preventDefault();
      e.stopPropagation();
    }
  }

  // ---- committed titles ------------------------------------------------------
  // The document's title is its first block when that is a level-1 heading.
  // Editing it and then leaving it (caret elsewhere, or focus lost) commits it.

  titleNode(doc) {
    const first = doc.firstChild;
    return first && first.type.name === 'heading' && first.attrs.level === 1 ? first : null;
  }

  selectionInTitle(state) {
    const first = this.titleNode(state.doc);
    return Boolean(first) && state.selection.from <= first.nodeSize;
  }

  trackTitle(tr, before, after) {
    if (tr.getMeta('markloom.fromHost')) return;
    const a = this.titleNode(before.doc);
    const b = this.titleNode(after.doc);
    if (b && (!a || a.textContent !== b.textContent)) this.title.editing = true;
  }

  commitTitle() {
    if (!this.title.editing || !this.doc) return;
    this.title.editing = false;
    const node = this.titleNode(this.doc.view.state.doc);
    const text = node ? node.textContent.trim() : '';
    if (!text || text === this.title.lastCommitted) return;
    this.title.lastCommitted = text;
    this.bridge.post('titleCommitted', { filePath: this.filePath, text });
  }
}

// The block type reported with the selection: headings and code blocks by
// their own type, text inside lists by the list kind, inside block quotes
// "blockquote", anything else "paragraph". The level is the heading level,
// 0 for the rest.
export function blockTypeAt($pos) {
  const parent = $pos.parent;
  if (parent.type.name === 'heading') return { type: 'heading', level: parent.attrs.level };
  if (parent.type.name === 'code_block') return { type: 'code_block', level: 0 };
  for (let d = $pos.depth; d > 0; d--) {
    const node = $pos.node(d);
    const name = node.type.name;
    if (name === 'list_item' && node.attrs.checked !== null && node.attrs.checked !== undefined) return { type: 'task_list', level: 0 };
    if (name === 'bullet_list' || name === 'ordered_list') return { type: name, level: 0 };
    if (name === 'blockquote') return { type: 'blockquote', level: 0 };
  }
  if (parent.type.name === 'math_block') return { type: 'math_block', level: 0 };
  return { type: 'paragraph', level: 0 };
}
