// The version browser's view of a stored version: the version's text, read
// only, with what it adds to the current text (the baseline) marked and
// what it lacks shown struck out where it was. Words, spaces, punctuation,
// inline atoms and block ends are compared (a word-level difference).
import { diffArrays } from 'diff';
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';

export const diffKey = new PluginKey('markloom-diff');

const WORD = /[\p{L}\p{N}_]+|\s+|[^\p{L}\p{N}_\s]/gu;
const BLOCK_END = '\n';
const DIFF_TIMEOUT_MS = 2000;

function atomText(node) {
  const a = node.attrs;
  return a.alias || a.target || a.alt || a.src || a.value || node.textContent || node.type.name;
}

// The compared pieces of a document: { key, text, from, to, kind } where
// kind is "text", "inline" (an inline atom), "block" (a block atom) or
// "end" (the end of a textblock).
export function diffTokens(doc) {
  const tokens = [];
  doc.descendants((node, pos) => {
    if (node.isTextblock) {
      node.forEach((child, offset) => {
        const at = pos + 1 + offset;
        if (child.isText) {
          for (const m of child.text.matchAll(WORD)) {
            tokens.push({ key: m[0], text: m[0], from: at + m.index, to: at + m.index + m[0].length, kind: 'text' });
          }
        } else {
          tokens.push({ key: `\u0000${child.type.name}${JSON.stringify(child.attrs)}`, text: atomText(child), from: at, to: at + child.nodeSize, kind: 'inline' });
        }
      });
      tokens.push({ key: `${BLOCK_END}${node.type.name}`, text: BLOCK_END, from: pos + node.nodeSize - 1, to: pos + node.nodeSize - 1, kind: 'end' });
      return false;
    }
    if (node.isAtom && node.isBlock) {
      tokens.push({ key: `\u0000${node.type.name}${JSON.stringify(node.attrs)}`, text: atomText(node), from: pos, to: pos + node.nodeSize, kind: 'block' });
      return false;
    }
    return true;
  });
  return tokens;
}

function deletedWidget(text) {
  return () => {
    const del = document.createElement('del');
    del.className = 'diff-deleted';
    del.textContent = text;
    return del;
  };
}

// Runs of the difference: { same, a: [from, to), b: [from, to) } over the
// token lists. Spaces alone between two changes join them into one change,
// so a changed phrase shows as its old words struck out, then its new ones.
function changeRuns(changes, a) {
  const runs = [];
  let i = 0;
  let j = 0;
  for (const change of changes) {
    const count = change.count ?? change.value.length;
    const same = !change.added && !change.removed;
    let last = runs[runs.length - 1];
    if (!last || last.same !== same || same) {
      last = { same, a: [i, i], b: [j, j] };
      runs.push(last);
    }
    if (!change.added) i += count;
    if (!change.removed) j += count;
    last.a[1] = i;
    last.b[1] = j;
  }
  const joined = [];
  for (let k = 0; k < runs.length; k++) {
    const run = runs[k];
    const prev = joined[joined.length - 1];
    const next = runs[k + 1];
    const spaces = run.same && a.slice(run.a[0], run.a[1]).every((t) => t.kind === 'text' && /^\s+$/.test(t.text));
    if (prev && !prev.same && (!run.same || (spaces && next && !next.same))) {
      prev.a[1] = run.a[1];
      prev.b[1] = run.b[1];
    } else joined.push({ ...run, a: [...run.a], b: [...run.b] });
  }
  return joined;
}

// Decorations marking `doc` against the baseline document `base`.
export function diffDecorations(base, doc) {
  const a = diffTokens(base);
  const b = diffTokens(doc);
  const changes = diffArrays(a.map((t) => t.key), b.map((t) => t.key), { timeout: DIFF_TIMEOUT_MS });
  if (!changes) return DecorationSet.empty;
  const decorations = [];
  for (const run of changeRuns(changes, a)) {
    if (run.same) continue;
    const text = a.slice(...run.a).map((t) => t.text).join('').replace(/\n+$/, '');
    const at = run.b[0] < b.length ? b[run.b[0]].from : doc.content.size;
    if (text.trim()) decorations.push(Decoration.widget(at, deletedWidget(text), { side: -1, marks: [] }));
    let span = null;
    for (const t of b.slice(...run.b)) {
      if (t.kind === 'block') decorations.push(Decoration.node(t.from, t.to, { class: 'diff-inserted' }));
      if (t.kind !== 'text' && t.kind !== 'inline') continue;
      if (span && span.to === t.from) span.to = t.to;
      else {
        if (span) decorations.push(Decoration.inline(span.from, span.to, { class: 'diff-inserted' }));
        span = { from: t.from, to: t.to };
      }
    }
    if (span) decorations.push(Decoration.inline(span.from, span.to, { class: 'diff-inserted' }));
  }
  return DecorationSet.create(doc, decorations);
}

export const diffPlugin = $prose(() => new Plugin({
  key: diffKey,
  state: {
    init: () => DecorationSet.empty,
    apply(tr, set) {
      const next = tr.getMeta(diffKey);
      if (next) return next;
      return tr.docChanged ? set.map(tr.mapping, tr.doc) : set;
    },
  },
  props: {
    decorations: (state) => diffKey.getState(state),
  },
}));

// Shows `text` marked against `baseline` in the editor of `markdownDoc`.
export function showDiff(markdownDoc, baseline, text) {
  markdownDoc.load(text);
  const generation = markdownDoc.loadGeneration;
  const apply = () => {
    if (generation !== markdownDoc.loadGeneration) return;
    const { view } = markdownDoc;
    const base = markdownDoc.parse(String(baseline ?? '')).doc;
    const set = diffDecorations(base, view.state.doc);
    view.dispatch(view.state.tr.setMeta(diffKey, set).setMeta('addToHistory', false));
  };
  if (!markdownDoc.loading) return apply();
  // A long text is shown in parts: the marks follow once all of it is there.
  const previous = markdownDoc.onLoaded;
  markdownDoc.onLoaded = () => {
    markdownDoc.onLoaded = previous;
    previous?.();
    apply();
  };
  return undefined;
}

export function clearDiff(view) {
  if (diffKey.getState(view.state) !== DecorationSet.empty) view.dispatch(view.state.tr.setMeta(diffKey, DecorationSet.empty));
}
