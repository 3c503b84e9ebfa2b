// Find in document: a ProseMirror plugin holds the query, the matches and the
// current match, and draws them as decorations. Matching is case-insensitive
// over the text of each textblock (atoms such as math break a match).
//
// The current match is selected, and stays selected when find closes. While
// nothing matches (or the query is empty) nothing is selected: the caret is
// back where the user left it (`origin`), and closing find leaves it there, so
// that what is typed next never replaces text the user did not choose.
import { Plugin, PluginKey, Selection, TextSelection } from '@milkdown/kit/prose/state';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';
import { rangeRect, isInSight, scrollToMiddle } from './in-sight.js';

export const findKey = new PluginKey('markloom-find');

export function findMatches(doc, query) {
  const matches = [];
  if (!query) return matches;
  const needle = query.toLocaleLowerCase();
  doc.descendants((node, pos) => {
    if (!node.isTextblock) return true;
    // Runs of adjacent text nodes, each with the document position it starts at.
    let run = '';
    let starts = [];
    const flush = () => {
      if (!run) return;
      const hay = run.toLocaleLowerCase();
      let i = hay.indexOf(needle);
      while (i >= 0) {
        matches.push({ from: starts[i], to: starts[i + needle.length - 1] + 1 });
        i = hay.indexOf(needle, i + Math.max(1, needle.length));
      }
      run = '';
      starts = [];
    };
    node.forEach((child, offset) => {
      if (child.isText) {
        const base = pos + 1 + offset;
        for (let k = 0; k < child.text.length; k++) starts.push(base + k);
        run += child.text;
      } else {
        flush();
      }
    });
    flush();
    return false;
  });
  return matches;
}

const empty = { query: '', matches: [], current: -1, origin: null, found: null };

function decorations(doc, state) {
  if (!state.matches.length) return DecorationSet.empty;
  return DecorationSet.create(
    doc,
    state.matches.map((m, i) => Decoration.inline(m.from, m.to, { class: i === state.current ? 'find-match find-current' : 'find-match' })),
  );
}

function currentMatch(f) {
  return f.matches[f.current] ?? null;
}

// Which selection is the user's (`origin`) and which one find made (`found`),
// after a change while a search is open. The user's starts as the selection
// the search began at and becomes every selection find did not make (a click,
// an arrow key, typing); both go along with changes of the text.
function followSelections(f, tr, state, meta) {
  const map = (selection) => (selection && tr.docChanged ? selection.map(tr.doc, tr.mapping) : selection);
  const origin = map(f.origin);
  const found = meta?.selected ? state.selection : map(f.found);
  if (meta || (found && state.selection.eq(found))) return { origin, found };
  return { origin: state.selection, found: null };
}

// A caret at the user's selection (its head), none when there is none.
function userCaret(f, doc) {
  if (!f.origin) return null;
  return f.origin.empty ? f.origin : Selection.near(doc.resolve(f.origin.head));
}

export const findPlugin = $prose(() => new Plugin({
  key: findKey,
  state: {
    init: () => empty,
    apply(tr, value, _old, newState) {
      const meta = tr.getMeta(findKey);
      if (meta?.clear) return empty;
      let next = value;
      if (meta?.query !== undefined) {
        const matches = findMatches(newState.doc, meta.query);
        const from = newState.selection.from;
        let current = matches.findIndex((m) => m.from >= from);
        if (current < 0) current = matches.length ? 0 : -1;
        next = { query: meta.query, matches, current, origin: value.origin ?? newState.selection };
      } else if (meta?.current !== undefined) {
        next = { ...value, current: meta.current };
      } else if (tr.docChanged && value.query) {
        const matches = findMatches(newState.doc, value.query);
        next = { ...value, matches, current: matches.length ? Math.min(Math.max(value.current, 0), matches.length - 1) : -1 };
      }
      return next.origin ? { ...next, ...followSelections(next, tr, newState, meta) } : next;
    },
  },
  props: {
    decorations(state) {
      return decorations(state.doc, findKey.getState(state));
    },
  },
}));

export function findState(state) {
  return findKey.getState(state) ?? empty;
}

// Counts as reported to native code: current is 1-based, 0 without matches.
export function findResults(state) {
  const f = findState(state);
  return { count: f.matches.length, current: f.current >= 0 ? f.current + 1 : 0 };
}

export function runFind(view, query) {
  view.dispatch(view.state.tr.setMeta(findKey, { query: String(query ?? '') }).setMeta('addToHistory', false));
  selectCurrent(view);
}

export function stepFind(view, delta) {
  const f = findState(view.state);
  if (!f.matches.length) return;
  const current = (f.current + delta + f.matches.length) % f.matches.length;
  view.dispatch(view.state.tr.setMeta(findKey, { current }).setMeta('addToHistory', false));
  selectCurrent(view);
}

// Ends the search. Without a current match the caret is where the user left
// it, brought into view: what is typed next goes there.
export function clearFind(view) {
  const f = findState(view.state);
  const tr = view.state.tr.setMeta(findKey, { clear: true }).setMeta('addToHistory', false);
  const caret = currentMatch(f) ? null : userCaret(f, tr.doc);
  if (caret) tr.setSelection(caret).scrollIntoView();
  view.dispatch(tr);
}

// Selects the current match and, when it is out of sight, scrolls it into
// the middle of the view, as editors show what they found; without one, puts
// the caret back where the user left it, where the view is.
function selectCurrent(view) {
  const f = findState(view.state);
  const m = currentMatch(f);
  const { doc } = view.state;
  const selection = m ? TextSelection.create(doc, m.from, m.to) : userCaret(f, doc);
  if (!selection || (!m && view.state.selection.eq(selection))) return;
  const tr = view.state.tr.setSelection(selection).setMeta(findKey, { selected: true }).setMeta('addToHistory', false);
  const win = view.dom.ownerDocument.defaultView;
  const before = m && rangeRect(view, m.from, m.to);
  const inSight = before && isInSight(win, before);
  // The editor's own scroll still brings a match in a wide block into sight across.
  view.dispatch(m ? tr.scrollIntoView() : tr);
  const shown = m && !inSight && rangeRect(view, m.from, m.to);
  if (shown) scrollToMiddle(win, shown);
}
