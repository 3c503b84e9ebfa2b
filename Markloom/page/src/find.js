// Find in document: a ProseMirror plugin holds the query, the matches and the
// current match, and draws them as decorations. Matching is case-insensitive
// over the text of each textblock (atoms such as math break a match).
import { Plugin, PluginKey, TextSelection } from '@milkdown/kit/prose/state';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';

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

const empty = { query: '', matches: [], current: -1 };

function decorations(doc, state) {
  if (!state.matches.length) return DecorationSet.empty;
  return DecorationSet.create(
    doc,
    state.matches.map((m, i) => Decoration.inline(m.from, m.to, { class: i === state.current ? 'find-match find-current' : 'find-match' })),
  );
}

export const findPlugin = $prose(() => new Plugin({
  key: findKey,
  state: {
    init: () => empty,
    apply(tr, value, _old, newState) {
      const meta = tr.getMeta(findKey);
      if (meta) {
        if (meta.clear) return empty;
        if (meta.query !== undefined) {
          const matches = findMatches(newState.doc, meta.query);
          const from = newState.selection.from;
          let current = matches.findIndex((m) => m.from >= from);
          if (current < 0) current = matches.length ? 0 : -1;
          return { query: meta.query, matches, current };
        }
        if (meta.current !== undefined) return { ...value, current: meta.current };
      }
      if (tr.docChanged && value.query) {
        const matches = findMatches(newState.doc, value.query);
        return { ...value, matches, current: matches.length ? Math.min(Math.max(value.current, 0), matches.length - 1) : -1 };
      }
      return value;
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
  revealCurrent(view);
}

export function stepFind(view, delta) {
  const f = findState(view.state);
  if (!f.matches.length) return;
  const current = (f.current + delta + f.matches.length) % f.matches.length;
  view.dispatch(view.state.tr.setMeta(findKey, { current }).setMeta('addToHistory', false));
  revealCurrent(view);
}

export function clearFind(view) {
  view.dispatch(view.state.tr.setMeta(findKey, { clear: true }).setMeta('addToHistory', false));
}

function revealCurrent(view) {
  const f = findState(view.state);
  const m = f.matches[f.current];
  if (!m) return;
  const tr = view.state.tr.setSelection(TextSelection.create(view.state.doc, m.from, m.to)).setMeta('addToHistory', false);
  view.dispatch(tr.scrollIntoView());
}
