// Long documents: only the top-level blocks near the visible part of the page
// (and the ones holding the selection's ends) are laid out. The others stay in
// the editor's DOM but are not displayed; each run of them is stood in for by
// a spacer as tall as the run, from heights measured while the blocks were
// shown or estimated from their text. The browser's per-keystroke work
// (editing, layout, the text it hands to input methods) then depends on what
// is shown, not on the length of the document. Short documents are shown
// whole.
import { Plugin, PluginKey, Selection, TextSelection } from '@milkdown/kit/prose/state';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';

// Documents with more top-level blocks than this are windowed.
export const WINDOWED_BLOCKS = 400;
// Shown around the visible part, in window heights, above and below.
const MARGIN_SCREENS = 1;
// The window moves once the visible part comes this close (in window
// heights) to its edge.
const SLACK_SCREENS = 0.5;
const LINE_HEIGHT = 26;
const LINE_LENGTH = 80;
const BLOCK_GAP = 18;

export const viewportKey = new PluginKey('markloom-viewport');

// Heights in px of blocks measured while shown. Nodes never change, so a
// height stays right for as long as its node is in the document.
const measured = new WeakMap();

export function estimateHeight(node) {
  let lines = 0;
  node.descendants((child) => {
    if (!child.isTextblock) return true;
    lines += Math.max(1, Math.ceil(child.textContent.length / LINE_LENGTH));
    return false;
  });
  if (node.isTextblock) lines = Math.max(1, Math.ceil(node.textContent.length / LINE_LENGTH));
  return Math.max(1, lines) * LINE_HEIGHT + BLOCK_GAP;
}

const estimated = new WeakMap();

function heightOf(node) {
  let height = measured.get(node) ?? estimated.get(node);
  if (height === undefined) {
    height = estimateHeight(node);
    estimated.set(node, height);
  }
  return height;
}

// The height the top-level blocks of `doc` are taken to have until shown.
export function estimatedHeight(doc) {
  let height = 0;
  doc.forEach((node) => (height += heightOf(node)));
  return height;
}

// Indices of the top-level blocks shown: the window [from, to) and the blocks
// holding the selection's ends.
function shownIndices(doc, window, selection) {
  const shown = new Set();
  for (let i = window.from; i < Math.min(window.to, doc.childCount); i++) shown.add(i);
  // A selection end at the document's end (a selection of everything) is in its last block.
  for (const pos of [selection.anchor, selection.head]) shown.add(Math.min(doc.resolve(Math.min(pos, doc.content.size)).index(0), doc.childCount - 1));
  return shown;
}

function spacer(height) {
  return () => {
    const dom = document.createElement('div');
    dom.className = 'window-spacer';
    dom.style.height = `${height}px`;
    return dom;
  };
}

function spacerAt(pos, hidden) {
  const height = Math.round(hidden);
  return Decoration.widget(pos, spacer(height), { side: -1, key: `spacer-${height}`, ignoreSelection: true });
}

// The decorations of a windowed document, and the hidden run that ends it
// (its start, height and spacer) if the last block is not shown.
function decorate(doc, shown) {
  const decorations = [];
  let hidden = 0;
  let runStart = 0;
  let tail = null;
  const closeRun = () => {
    if (hidden > 0) {
      tail = { pos: runStart, hidden, spacer: spacerAt(runStart, hidden) };
      decorations.push(tail.spacer);
    }
    hidden = 0;
  };
  doc.forEach((node, pos, index) => {
    if (shown.has(index)) {
      closeRun();
      tail = null;
      decorations.push(Decoration.node(pos, pos + node.nodeSize, { class: 'in-window' }, { inWindow: true }));
    } else {
      if (hidden === 0) runStart = pos;
      hidden += heightOf(node);
    }
  });
  tail = null;
  closeRun();
  return { decorations: DecorationSet.create(doc, decorations), tail };
}

// The window at the top of a freshly loaded document: enough blocks to fill
// the first screens.
function initialWindow(doc, screen) {
  let to = 0;
  let height = 0;
  while (to < doc.childCount && height < screen * (1 + MARGIN_SCREENS)) height += heightOf(doc.child(to++));
  return { from: 0, to };
}

// Blocks of a long document being loaded, appended after the window: the
// spacer of the hidden run they join grows by their height (or a new one
// stands in for them) and the blocks before keep their decorations, so no
// walk over the whole document is made per appended piece. Null when the
// change is not such an append.
function appendedState(value, tr, doc) {
  const before = tr.before;
  if (!tr.getMeta('markloom.loading') || !value.windowed || value.window.to > before.childCount) return null;
  if (doc.childCount <= before.childCount || doc.child(before.childCount - 1) !== before.lastChild) return null;
  let hidden = 0;
  for (let i = before.childCount; i < doc.childCount; i++) hidden += heightOf(doc.child(i));
  const old = value.tail;
  const tail = old ? { pos: old.pos, hidden: old.hidden + hidden } : { pos: before.content.size, hidden };
  tail.spacer = spacerAt(tail.pos, tail.hidden);
  const kept = old ? value.decorations.remove([old.spacer]) : value.decorations;
  return { ...value, tail, decorations: kept.map(tr.mapping, doc).add(doc, [tail.spacer]) };
}

function makeState(doc, selection, window) {
  if (doc.childCount <= WINDOWED_BLOCKS) return { windowed: false, window, decorations: DecorationSet.empty };
  const shown = shownIndices(doc, window, selection);
  return { windowed: true, window, shown, ...decorate(doc, shown) };
}

export function screenHeight() {
  return typeof window !== 'undefined' && window.innerHeight > 0 ? window.innerHeight : 800;
}

// The blocks the visible part of the page needs, from the editor's own
// coordinates of that part.
export function windowFor(doc, top, bottom) {
  const screen = bottom - top;
  const wantTop = top - screen * MARGIN_SCREENS;
  const wantBottom = bottom + screen * MARGIN_SCREENS;
  let y = 0;
  let from = -1;
  let to = doc.childCount;
  for (let i = 0; i < doc.childCount; i++) {
    const height = heightOf(doc.child(i));
    if (from < 0 && y + height >= wantTop) from = i;
    y += height;
    if (y > wantBottom) {
      to = i + 1;
      break;
    }
  }
  return { from: Math.max(0, from), to };
}

// Measures the shown blocks: each one's height is the distance to whatever
// follows it (margins included, as the spacers need them). The editor's
// children carry their view descriptions (pmViewDesc), which name their nodes.
function measure(view) {
  for (let dom = view.dom.firstElementChild; dom; dom = dom.nextElementSibling) {
    const next = dom.nextElementSibling;
    const node = dom.pmViewDesc?.node;
    if (!next || !node || !dom.classList.contains('in-window')) continue;
    const height = next.offsetTop - dom.offsetTop;
    if (height > 0) measured.set(node, height);
  }
}

// Top and bottom of the visible part, in px from the editor's top.
function visibleRange(view) {
  const rect = view.dom.getBoundingClientRect();
  const top = -rect.top;
  return { top, bottom: top + screenHeight() };
}

function covers(state, doc, top, bottom) {
  const slack = (bottom - top) * SLACK_SCREENS;
  let y = 0;
  let first = -1;
  let last = -1;
  for (let i = 0; i < doc.childCount && y <= bottom + slack; i++) {
    const height = heightOf(doc.child(i));
    if (y + height >= top - slack) {
      if (first < 0) first = i;
      last = i;
    }
    y += height;
  }
  return first >= state.window.from && last < state.window.to;
}

// A top-level block of a long document that has not been shown yet is not
// drawn at all: an empty stand-in takes its place in the editor's DOM until
// the window first reaches it, and the editor then draws it as usual. Loading
// a long document then builds the DOM of the blocks near the view only, and
// the browser's walks over the editable text (input methods, caret moves)
// stay short. Wraps the editor's node views (`nodeViews`, by type name).
export function withStandIns(nodeViews, schema) {
  const out = { ...nodeViews };
  for (const type of Object.values(schema.nodes)) {
    if (!type.isBlock || type === schema.topNodeType) continue;
    const own = nodeViews[type.name];
    out[type.name] = (node, view, getPos, outer, inner) => {
      if (standsIn(view, getPos, outer)) return standIn(view);
      return own ? own(node, view, getPos, outer, inner) : null;
    };
  }
  return out;
}

const inWindow = (decorations) => decorations.some((d) => d.spec?.inWindow);

function standsIn(view, getPos, outer) {
  if (inWindow(outer) || !viewportKey.getState(view.state)?.windowed) return false;
  return topLevelStarts(view.state.doc).has(getPos());
}

// Where the top-level blocks of a document start (no nested node starts at
// the same place). Resolving each position instead would walk the top level
// once per block drawn.
const starts = new WeakMap();

function topLevelStarts(doc) {
  let found = starts.get(doc);
  if (!found) {
    found = new Set();
    doc.forEach((_node, pos) => found.add(pos));
    starts.set(doc, found);
  }
  return found;
}

function standIn(view) {
  const dom = view.dom.ownerDocument.createElement('div');
  dom.className = 'window-stand-in';
  return {
    dom,
    // Drawn for real once shown.
    update: (_node, outer) => !inWindow(outer),
    ignoreMutation: () => true,
  };
}

// Makes sure the block holding `pos` is shown, with the blocks around it. A
// document drawn whole keeps that window too: a long one still loading is
// windowed once it has more blocks, and then shows the block it was at.
export function revealPosition(view, pos) {
  const state = viewportKey.getState(view.state);
  if (!state) return;
  const { doc } = view.state;
  const index = doc.resolve(Math.max(0, Math.min(pos, doc.content.size))).index(0);
  if (index >= state.window.from && index < state.window.to) return;
  const span = Math.max(20, state.window.to - state.window.from);
  view.dispatch(view.state.tr.setMeta(viewportKey, { from: Math.max(0, index - span), to: index + span }).setMeta('addToHistory', false));
}

// Whole-document moves of the caret go through the document, not through
// the browser, which only knows the blocks shown.
export function jumpTo(view, end, extend) {
  const { doc, selection } = view.state;
  const target = end ? Selection.atEnd(doc) : Selection.atStart(doc);
  const next = extend ? TextSelection.between(selection.$anchor, target.$head) : target;
  view.dispatch(view.state.tr.setSelection(next).scrollIntoView());
}

// The web engine's spell checker goes over the editable text again after an
// edit, and on a windowed document, with its tens of thousands of top-level
// blocks in the editor's DOM, that keeps a core busy long after each edit
// (more than ten seconds on a megabyte of text). Spell checking is off while a
// document is windowed and on otherwise.
export function spellCheckAttribute(state) {
  return viewportKey.getState(state)?.windowed ? 'false' : 'true';
}

export const viewportPlugin = $prose(() => new Plugin({
  key: viewportKey,
  state: {
    init: (_config, state) => makeState(state.doc, state.selection, initialWindow(state.doc, screenHeight())),
    apply(tr, value, _old, state) {
      const meta = tr.getMeta(viewportKey);
      if (meta) return makeState(state.doc, state.selection, meta);
      if (!tr.docChanged && !tr.selectionSet) return value;
      const { doc, selection } = state;
      const appended = appendedState(value, tr, doc);
      if (appended) return appended;
      if (!value.windowed || doc.childCount !== tr.before.childCount) return makeState(doc, selection, value.window);
      // An edit inside shown blocks: the spacers stand as they are.
      const ends = [selection.anchor, selection.head].map((pos) => doc.resolve(pos).index(0));
      if (ends.some((index) => !value.shown.has(index))) return makeState(doc, selection, value.window);
      if (!tr.docChanged) return value;
      // Positions after the edit move: the trailing run is found afresh next time.
      return { ...value, tail: null, decorations: value.decorations.map(tr.mapping, doc) };
    },
  },
  props: {
    decorations: (state) => viewportKey.getState(state).decorations,
    attributes: (state) => (viewportKey.getState(state).windowed ? { class: 'windowed' } : null),
    handleKeyDown(view, event) {
      if (event.key !== 'Home' && event.key !== 'End') return false;
      if (!(event.ctrlKey || event.metaKey) || event.altKey || !viewportKey.getState(view.state)?.windowed) return false;
      jumpTo(view, event.key === 'End', event.shiftKey);
      return true;
    },
  },
  view(editorView) {
    const win = editorView.dom.ownerDocument.defaultView;
    let measuring = 0;
    // Scroll events come once per frame, before it is drawn: the blocks
    // coming into view are shown in the same frame.
    const follow = () => {
      const state = viewportKey.getState(editorView.state);
      if (!state?.windowed) return;
      const { top, bottom } = visibleRange(editorView);
      const { doc } = editorView.state;
      if (covers(state, doc, top, bottom)) return;
      measure(editorView);
      editorView.dispatch(editorView.state.tr.setMeta(viewportKey, windowFor(doc, top, bottom)).setMeta('addToHistory', false));
    };
    win.addEventListener('scroll', follow, { passive: true });
    win.addEventListener('resize', follow, { passive: true });
    return {
      update(view, previous) {
        const now = viewportKey.getState(view.state);
        if (!now?.windowed || now.window === viewportKey.getState(previous)?.window || measuring) return;
        // Newly shown blocks are measured once laid out, outside the update.
        measuring = win.requestAnimationFrame?.(() => {
          measuring = 0;
          measure(view);
        }) ?? 0;
      },
      destroy() {
        win.removeEventListener('scroll', follow);
        win.removeEventListener('resize', follow);
        if (measuring) win.cancelAnimationFrame?.(measuring);
      },
    };
  },
}));
