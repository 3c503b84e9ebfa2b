// The engine lays out each text node as one run. A run of megabytes on one
// line is more than its coordinates can hold: the end of the line is drawn
// far to the right of the page, which then scrolls sideways, and the caret
// goes beside where it is put. Every change to such a run also shapes all of
// it again, seconds for each key. So a text node longer than RUN characters
// is drawn as runs of at most about that length, each an element of its own:
// a change shapes only its own run. Short text nodes are left bare: wrapping
// each line of a paragraph of 100,000 lines doubled what the engine builds
// and lays out for it.
//
// Code is left whole: its lines are short, each laid out on its own, and runs
// there slowed every key (the view's update of a key in a code block of 8 MB
// took 28 seconds with runs, 3 without).
//
// The runs are decorations that move with the text. Only the long texts a
// change touched are looked at again, and only what no run covers over RUN
// characters, or a run typed past twice that length, is cut anew: the runs
// around it keep their text, and so their laid-out lines.
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { Decoration, DecorationSet } from '@milkdown/kit/prose/view';
import { $prose } from '@milkdown/kit/utils';
import { changedStretch } from './changed-stretch.js';

export const RUN = 64 * 1024;

const textRunsKey = new PluginKey('markloom-text-runs');

// Text typed at a run's end joins it.
const run = (from, to) => Decoration.inline(from, to, { class: 'text-run' }, { inclusiveEnd: true });

// Runs of at most RUN characters over [from, to).
function cut(from, to) {
  const runs = [];
  for (let at = from; at < to; at += RUN) runs.push(run(at, Math.min(to, at + RUN)));
  return runs;
}

// The text nodes of `doc` in [from, to) longer than a run, code left out, as
// { start, end }. A text of short nodes (a paragraph of many lines, words in
// marks) is already drawn as short runs, one element or break after another.
function longTexts(doc, from, to) {
  const texts = [];
  doc.nodesBetween(from, to, (node, pos) => {
    if (node.isText) {
      if (node.text.length > RUN) texts.push({ start: pos, end: pos + node.nodeSize });
      return false;
    }
    return !(node.isTextblock && (node.type.spec.code || node.content.size <= RUN));
  });
  return texts;
}

// The runs of the long text [start, end) brought back to their bounds:
// what to take out of `set` and what to add.
function mend(set, { start, end }) {
  const stale = [];
  const fresh = [];
  let covered = start;
  for (const deco of set.find(start, end).sort((a, b) => a.from - b.from)) {
    if (deco.from - covered > RUN) fresh.push(...cut(covered, deco.from));
    if (deco.to - deco.from > 2 * RUN) {
      stale.push(deco);
      fresh.push(...cut(deco.from, deco.to));
    }
    covered = Math.max(covered, deco.to);
  }
  if (end - covered > RUN) fresh.push(...cut(covered, end));
  return { stale, fresh };
}

function runsFor(doc, set, from, to) {
  let next = set;
  for (const text of longTexts(doc, from, Math.min(to, doc.content.size))) {
    const { stale, fresh } = mend(next, text);
    if (stale.length) next = next.remove(stale);
    if (fresh.length) next = next.add(doc, fresh);
  }
  return next;
}

export const textRunsPlugin = $prose(() => new Plugin({
  key: textRunsKey,
  state: {
    init: (_config, state) => runsFor(state.doc, DecorationSet.empty, 0, state.doc.content.size),
    apply(tr, set) {
      if (!tr.docChanged) return set;
      const mapped = set.map(tr.mapping, tr.doc);
      const changed = changedStretch(tr);
      return changed ? runsFor(tr.doc, mapped, changed.newFrom, Math.max(changed.newTo, changed.newFrom + 1)) : mapped;
    },
  },
  props: {
    decorations: (state) => textRunsKey.getState(state),
  },
}));
