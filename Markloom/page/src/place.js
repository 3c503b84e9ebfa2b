// Where the caret and the view stand in a document: the selection's anchor and
// head, and the position shown at the top of the window. Native code keeps it to
// bring a note back as the user left it (Back, Forward, a page that started
// again), so it is made of document positions only.
import { TextSelection } from '@milkdown/kit/prose/state';
import { revealPosition } from './viewport.js';

export function placeOf(view, win) {
  const { anchor, head } = view.state.selection;
  return { anchor, head, top: topVisiblePosition(view, win) ?? 0 };
}

// The position at the top of the visible text: 0 while the window is scrolled
// to the top, none where no text is there. Only a point inside the window is
// asked for: for a point the engine finds no text at, the view measures every
// character of the text node around it, minutes for a line of megabytes.
export function topVisiblePosition(view, win) {
  if (win.scrollY <= 0) return 0;
  const rect = view.dom.getBoundingClientRect();
  const left = rect.left + Math.min(40, rect.width / 2);
  const top = Math.max(rect.top, 0) + 4;
  if (left < 0 || left >= win.innerWidth || top >= win.innerHeight) return null;
  const hit = view.posAtCoords({ left, top });
  return hit ? hit.pos : null;
}

// The place's positions, when it is one: three whole numbers from 0.
export function placePositions(place) {
  const positions = [place?.anchor, place?.head, place?.top];
  return positions.every((p) => Number.isInteger(p) && p >= 0) ? positions : null;
}

// Puts the caret back (inside the document, on the nearest place text can go) and
// scrolls the window so that the position shown at its top is there again.
export function restorePlace(view, win, place) {
  const positions = placePositions(place);
  if (!positions) return;
  const { doc } = view.state;
  const [anchor, head, top] = positions.map((p) => Math.min(p, doc.content.size));
  const selection = TextSelection.between(doc.resolve(anchor), doc.resolve(head));
  view.dispatch(view.state.tr.setSelection(selection).setMeta('addToHistory', false));
  if (top === 0) {
    win.scrollTo(0, 0);
    return;
  }
  revealPosition(view, top);
  try {
    win.scrollTo(0, Math.max(0, win.scrollY + view.coordsAtPos(top).top));
  } catch {
    // A position the view cannot measure leaves the scroll as it is.
  }
}
