// Long documents: only the blocks near the visible part of the page (and the
// ones holding the selection's ends) are laid out. The blocks a document is
// shown in part by (its units) are its top-level blocks and, in place of a
// long list among them, that list's items: a note that is one list of
// thousands of items is shown in part as one of thousands of paragraphs is.
// The others stay in the editor's DOM but are not displayed; each run of them
// is stood in for by a spacer as tall as the run, from heights measured while
// the blocks were shown or estimated from their text. The browser's
// per-keystroke work (editing, layout, the text it hands to input methods)
// then depends on what is shown, not on the length of the document. Short
// documents are shown whole.
import { Plugin, PluginKey, Selection, TextSelection } from '@milkdown/kit/prose/state';
import { ReplaceStep, AddMarkStep, RemoveMarkStep } from '@milkdown/kit/prose/transform';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';

// Documents of more units than this are windowed.
export const WINDOWED_BLOCKS = 400;
// A list at the top level of more items than this is shown in part by its items.
export const LONG_LIST = 100;
const LIST_TYPES = new Set(['bullet_list', 'ordered_list']);
// Shown around the visible part, in window heights, above and below.
const MARGIN_SCREENS = 1;
// The window moves once the visible part comes this close (in window
// heights) to its edge.
const SLACK_SCREENS = 0.5;
const LINE_HEIGHT = 26;
const LINE_LENGTH = 80;
const BLOCK_GAP = 18;
// Items of a list stand closer together than blocks.
const ITEM_GAP = 4;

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
  return Math.max(1, lines) * LINE_HEIGHT + (node.type.name === 'list_item' ? ITEM_GAP : BLOCK_GAP);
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

// Whether a top-level block is shown in part by its items: a long list.
export const shownByItems = (node) => LIST_TYPES.has(node.type.name) && node.childCount > LONG_LIST;

// The units of a document in order, each `node` with the position it starts
// at (`starts`), and for each top-level block the index of its first unit
// (`first`). Made once per document, when a change added or took away units
// or the page scrolled.
const unitsCache = new WeakMap();

export function unitsOf(doc) {
  let units = unitsCache.get(doc);
  if (units) return units;
  const nodes = [];
  const starts = [];
  const first = [];
  doc.forEach((node, pos) => {
    first.push(nodes.length);
    if (!shownByItems(node)) {
      nodes.push(node);
      starts.push(pos);
      return;
    }
    node.forEach((item, offset) => {
      nodes.push(item);
      starts.push(pos + 1 + offset);
    });
  });
  units = { nodes, starts, first, startSet: null };
  unitsCache.set(doc, units);
  return units;
}

// The index of the unit holding `pos`, from `first` (see unitsOf). A position
// at the document's end (the end of a selection of everything) is in its
// last unit, one before or after the items of a long list in its first or
// last item.
function unitAt(doc, pos, first) {
  const $pos = doc.resolve(Math.max(0, Math.min(pos, doc.content.size)));
  const index = Math.min($pos.index(0), doc.childCount - 1);
  const block = doc.child(index);
  if (!shownByItems(block)) return first[index];
  const item = $pos.depth >= 1 ? $pos.index(1) : $pos.index(0) === index ? 0 : block.childCount - 1;
  return first[index] + Math.min(item, block.childCount - 1);
}

// The depth of the units around `$pos` (1 for top-level blocks, 2 for the
// items of a long list).
function unitDepth($pos) {
  return $pos.depth >= 1 && shownByItems($pos.node(1)) ? 2 : 1;
}

// Whether `tr` changed only what lies inside units, so that the document has
// the same units, at the same indices, as before: each step replaced or
// marked text within one unit, which it neither split nor joined with
// another. (A change that puts another block in place of one does not.)
function insideUnits(tr) {
  return tr.steps.every((step, i) => {
    if (!(step instanceof ReplaceStep || step instanceof AddMarkStep || step instanceof RemoveMarkStep)) return false;
    const $from = tr.docs[i].resolve(step.from);
    const depth = unitDepth($from);
    if ($from.sharedDepth(step.to) < depth) return false;
    if (!(step instanceof ReplaceStep)) return true;
    const $to = tr.docs[i].resolve(step.to);
    return $from.depth - step.slice.openStart >= depth && $to.depth - step.slice.openEnd >= depth;
  });
}

// Indices of the units shown: the window [from, to) and the units holding
// the selection's ends.
function shownIndices(doc, window, selection, units) {
  const shown = new Set();
  for (let i = window.from; i < Math.min(window.to, units.nodes.length); i++) shown.add(i);
  for (const pos of [selection.anchor, selection.head]) shown.add(unitAt(doc, pos, units.first));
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

const shownDecoration = (pos, node, attrs = { class: 'in-window' }) => Decoration.node(pos, pos + node.nodeSize, attrs, { inWindow: true });

// The items of a list drawn as they are: a list shown whole that was shown in
// part may still hold stand-ins for items, which a decoration of their own
// (with no attributes) has drawn.
function drawnItems(decorations, list, pos) {
  if (LIST_TYPES.has(list.type.name)) list.forEach((item, offset) => decorations.push(shownDecoration(pos + 1 + offset, item, {})));
}

// The decorations of a windowed document, and the hidden run that ends it
// (its start, height and spacer) if its last unit is not shown and is a
// top-level block. A long list is shown (its own margins and marks) with the
// items it shows and spacers for the others; the items of an ordered one
// keep their numbers.
function decorate(doc, shown, units) {
  const decorations = [];
  let run = null;
  const closeRun = () => {
    if (!run) return null;
    const closed = { ...run, spacer: spacerAt(run.pos, run.hidden) };
    decorations.push(closed.spacer);
    run = null;
    return closed;
  };
  const place = (node, pos, unit, attrs) => {
    if (shown.has(unit)) {
      closeRun();
      decorations.push(shownDecoration(pos, node, attrs));
      drawnItems(decorations, node, pos);
    } else {
      run ??= { pos, hidden: 0 };
      run.hidden += heightOf(node);
    }
  };
  doc.forEach((node, pos, index) => {
    const first = units.first[index];
    if (!shownByItems(node)) return place(node, pos, first);
    closeRun();
    decorations.push(shownDecoration(pos, node, { class: 'in-window window-open' }));
    const numbered = node.type.name === 'ordered_list' ? Number(node.attrs.order ?? 1) : null;
    node.forEach((item, offset, i) => {
      place(item, pos + 1 + offset, first + i, numbered === null ? undefined : { class: 'in-window', value: String(numbered + i) });
    });
    closeRun();
  });
  const tail = closeRun();
  return { decorations: DecorationSet.create(doc, decorations), tail };
}

// Every block of a document that is no longer windowed drawn as it is (see
// drawnItems): the units it was shown in part by may still be stand-ins.
function drawnAll(doc) {
  const decorations = [];
  doc.forEach((node, pos) => {
    decorations.push(shownDecoration(pos, node, {}));
    drawnItems(decorations, node, pos);
  });
  return DecorationSet.create(doc, decorations);
}

// The window at the top of a freshly loaded document: enough blocks to fill
// the first screens.
function initialWindow(doc, screen) {
  const { nodes } = unitsOf(doc);
  let to = 0;
  let height = 0;
  while (to < nodes.length && height < screen * (1 + MARGIN_SCREENS)) height += heightOf(nodes[to++]);
  return { from: 0, to };
}

// Blocks of a long document being loaded, appended after the window: the
// spacer of the hidden run they join grows by their height (or a new one
// stands in for them) and the blocks before keep their decorations, so no
// walk over the whole document is made per appended piece. Null when the
// change is not such an append.
function appendedState(value, tr, doc) {
  const before = tr.before;
  if (!tr.getMeta('markloom.loading') || !value.windowed || value.window.to > value.count) return null;
  if (doc.childCount <= before.childCount || doc.child(before.childCount - 1) !== before.lastChild) return null;
  let hidden = 0;
  const first = value.first.slice();
  for (let i = before.childCount; i < doc.childCount; i++) {
    // A long list appended has units of its own.
    if (shownByItems(doc.child(i))) return null;
    hidden += heightOf(doc.child(i));
    first.push(value.count + i - before.childCount);
  }
  const old = value.tail;
  const tail = old ? { pos: old.pos, hidden: old.hidden + hidden } : { pos: before.content.size, hidden };
  tail.spacer = spacerAt(tail.pos, tail.hidden);
  const kept = old ? value.decorations.remove([old.spacer]) : value.decorations;
  return { ...value, first, count: value.count + doc.childCount - before.childCount, tail, decorations: kept.map(tr.mapping, doc).add(doc, [tail.spacer]) };
}

// The state for `doc`, `previous` the one before (a document that stops
// being windowed draws every block it stood in for).
function makeState(doc, selection, window, previous = null) {
  const units = unitsOf(doc);
  const count = units.nodes.length;
  if (count <= WINDOWED_BLOCKS) return { windowed: false, window, count, decorations: previous?.windowed ? drawnAll(doc) : DecorationSet.empty };
  const shown = shownIndices(doc, window, selection, units);
  return { windowed: true, window, shown, first: units.first, count, ...decorate(doc, shown, units) };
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
  const { nodes } = unitsOf(doc);
  let y = 0;
  let from = -1;
  let to = nodes.length;
  for (let i = 0; i < nodes.length; i++) {
    const height = heightOf(nodes[i]);
    if (from < 0 && y + height >= wantTop) from = i;
    y += height;
    if (y > wantBottom) {
      to = i + 1;
      break;
    }
  }
  return { from: Math.max(0, from), to };
}

// Measures the shown units: each one's height is the distance to whatever
// follows it (margins included, as the spacers need them), the items of a
// long list among the list's children. The editor's children carry their view
// descriptions (pmViewDesc), which name their nodes.
function measure(parent) {
  for (let dom = parent.firstElementChild; dom; dom = dom.nextElementSibling) {
    if (dom.classList.contains('window-open')) {
      measure(dom);
      continue;
    }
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
  const { nodes } = unitsOf(doc);
  let y = 0;
  let first = -1;
  let last = -1;
  for (let i = 0; i < nodes.length && y <= bottom + slack; i++) {
    const height = heightOf(nodes[i]);
    if (y + height >= top - slack) {
      if (first < 0) first = i;
      last = i;
    }
    y += height;
  }
  return first >= state.window.from && last < state.window.to;
}

// A unit of a long document that has not been shown yet is not drawn at all:
// an empty stand-in takes its place in the editor's DOM until the window
// first reaches it, and the editor then draws it as usual. Loading a long
// document then builds the DOM of the blocks near the view only, and the
// browser's walks over the editable text (input methods, caret moves) stay
// short. Wraps the editor's node views (`nodeViews`, by type name).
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
  return unitStarts(view.state.doc).has(getPos());
}

// Where the units of a document start (no other block node starts at the
// same place). Resolving each position instead would walk the top level once
// per block drawn.
function unitStarts(doc) {
  const units = unitsOf(doc);
  units.startSet ??= new Set(units.starts);
  return units.startSet;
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
  const index = unitAt(doc, pos, unitsOf(doc).first);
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
      if (meta) return makeState(state.doc, state.selection, meta, value);
      if (!tr.docChanged && !tr.selectionSet) return value;
      const { doc, selection } = state;
      const appended = appendedState(value, tr, doc);
      if (appended) return appended;
      if (tr.docChanged && !insideUnits(tr)) return makeState(doc, selection, value.window, value);
      if (!value.windowed) return tr.docChanged && value.decorations !== DecorationSet.empty ? { ...value, decorations: DecorationSet.empty } : value;
      // An edit inside shown units: the spacers stand as they are, and the
      // units keep their indices.
      const ends = [selection.anchor, selection.head].map((pos) => unitAt(doc, pos, value.first));
      if (ends.some((index) => !value.shown.has(index))) return makeState(doc, selection, value.window, value);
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
      measure(editorView.dom);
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
          measure(view.dom);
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
