// What the page keeps in sight, in the part of the window the text shows in
// (below a bar laid over its top, see setTopInset).
//
// Writing keeps the line being written in sight, as the editor does for any
// text, and otherwise leaves the view where the user put it: while that line
// is in sight nothing scrolls, inside a table or code block taller than the
// window too. A table, code block or formula inserted comes into sight with
// the block drawn around it (its rows below, its frame, the formula typeset
// below its source), and so does one the line being written goes out of
// sight in, as far as the window's height allows with the line in sight. A
// page made shorter (a notice shown above it) keeps the caret's line in sight
// if it was. A found match out of sight is brought into the middle.
import { Plugin, PluginKey, TextSelection, NodeSelection } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';

// Room kept between what is brought into sight and the edge, as the editor keeps.
const MARGIN = 5;

// The part of the window the text shows in, in the window's coordinates.
export function visibleBand(win) {
  const inset = parseFloat(win.getComputedStyle(win.document.documentElement).getPropertyValue('--top-inset')) || 0;
  return { top: inset, bottom: win.innerHeight };
}

// Scrolls the least that puts `line` in sight and, below it, `block` down to
// its bottom when the two fit in the window together; a block taller than
// that leaves the line where the least scroll puts it.
export function keepInSight(win, line, block = line) {
  const band = visibleBand(win);
  const wanted = Math.max(line.bottom, block.bottom) + MARGIN;
  const bottom = wanted - (line.top - MARGIN) <= band.bottom - band.top ? wanted : line.bottom + MARGIN;
  let delta = Math.max(0, bottom - band.bottom);
  if (line.top - MARGIN - delta < band.top) delta = line.top - MARGIN - band.top;
  if (delta) win.scrollBy(0, delta);
}

// Scrolls the middle of `rect` to the middle of the visible part.
export function scrollToMiddle(win, rect) {
  const band = visibleBand(win);
  const delta = (rect.top + rect.bottom) / 2 - (band.top + band.bottom) / 2;
  if (Math.abs(delta) > 1) win.scrollBy(0, delta);
}

export function isInSight(win, rect) {
  const band = visibleBand(win);
  return rect.top >= band.top && rect.bottom <= band.bottom;
}

// The rectangle of the text between two positions, in the window's
// coordinates; null where it is not laid out (a block of a long document
// not shown).
export function rangeRect(view, from, to) {
  try {
    const start = view.coordsAtPos(from, 1);
    const end = view.coordsAtPos(to, -1);
    const rect = { top: Math.min(start.top, end.top), bottom: Math.max(start.bottom, end.bottom) };
    return rect.bottom > rect.top ? rect : null;
  } catch {
    return null;
  }
}

// Blocks drawn around the text written in them.
function isFramedBlock(node) {
  return node.type.spec.code || node.type.spec.tableRole === 'table';
}

// The position of the framed block around the caret, if any.
function framedBlockAt(selection) {
  if (!(selection instanceof TextSelection)) return null;
  const { $head } = selection;
  for (let depth = $head.depth; depth > 0; depth--) {
    if (isFramedBlock($head.node(depth))) return $head.before(depth);
  }
  return null;
}

// The element of the framed block around the caret, if any.
function framedBlockAround(view) {
  const pos = framedBlockAt(view.state.selection);
  const dom = pos === null ? null : view.nodeDOM(pos);
  return dom?.getBoundingClientRect ? dom : null;
}

// The framed block around the caret when the change made it: inserted, or
// made of another block (a paragraph turned into code).
function madeBlock(tr, state) {
  const pos = framedBlockAt(state.selection);
  if (pos === null) return null;
  const back = tr.mapping.invert();
  if (back.mapResult(pos + 1).deleted) return pos;
  return tr.before.nodeAt(back.map(pos))?.type === state.doc.nodeAt(pos).type ? null : pos;
}

// The caret's line: the field that has the keyboard inside the text (a
// formula's source), else the line the editor's caret is on.
function caretLine(view) {
  const active = view.dom.ownerDocument.activeElement;
  if (active && active !== view.dom && view.dom.contains(active)) return active.getBoundingClientRect();
  const { head } = view.state.selection;
  return rangeRect(view, head, head);
}

// Brings the selection into sight where the editor does not: it scrolls to
// its selection only while its own text has the keyboard, not a field inside
// it (a formula's source).
export function bringSelectionIntoSight(view) {
  const { selection } = view.state;
  const node = selection instanceof NodeSelection ? view.nodeDOM(selection.from) : null;
  const line = node?.getBoundingClientRect ? node.getBoundingClientRect() : rangeRect(view, selection.head, selection.head);
  if (line) keepInSight(view.dom.ownerDocument.defaultView, line, framedBlockAround(view)?.getBoundingClientRect() ?? line);
}

// The view was made shorter: its caret stays in sight if it was.
function followShorterView(view, heightBefore) {
  const win = view.dom.ownerDocument.defaultView;
  const line = caretLine(view);
  if (!line || win.innerHeight >= heightBefore) return;
  if (line.top < visibleBand(win).top || line.bottom > heightBefore) return;
  keepInSight(win, line, framedBlockAround(view)?.getBoundingClientRect() ?? line);
}

// A framed block made by a change, while the caret is in it: `{ pos, made }`,
// `made` standing for that one change (its bottom is brought into sight once).
const madeKey = new PluginKey('markloom-in-sight');

export const inSightPlugin = $prose(() => {
  const shown = new WeakSet();
  return new Plugin({
    key: madeKey,
    state: {
      init: () => null,
      apply(tr, block, _old, state) {
        const pos = tr.docChanged ? madeBlock(tr, state) : null;
        if (pos !== null) return { pos, made: {} };
        if (!block || shown.has(block.made)) return null;
        const mapped = tr.mapping.mapResult(block.pos);
        return !mapped.deleted && framedBlockAt(state.selection) === mapped.pos ? { pos: mapped.pos, made: block.made } : null;
      },
    },
    props: {
      // Before the editor brings the caret itself into sight, which then has
      // nothing more to do across; it still scrolls a wide block sideways.
      // While the line being written is in sight the view stays where it is,
      // except for a block just made, whose bottom comes into sight once.
      handleScrollToSelection(view) {
        const block = framedBlockAround(view);
        const line = block && caretLine(view);
        if (!line) return false;
        const win = view.dom.ownerDocument.defaultView;
        const made = madeKey.getState(view.state)?.made;
        if (made && !shown.has(made)) shown.add(made);
        else if (isInSight(win, line)) return false;
        keepInSight(win, line, block.getBoundingClientRect());
        return false;
      },
    },
    view(editorView) {
      const win = editorView.dom.ownerDocument.defaultView;
      let height = win.innerHeight;
      const resized = () => {
        const before = height;
        height = win.innerHeight;
        followShorterView(editorView, before);
      };
      win.addEventListener('resize', resized);
      return { destroy: () => win.removeEventListener('resize', resized) };
    },
  });
});
