// Native code sends the page a key ordinary keyboards lack (F24) after keys whose
// effect must be in the document before it runs an editor command. Input and
// scripts reach the page by different ways and either may overtake the other,
// but input keeps its own order: once the page has counted the mark, every key
// sent before it has been handled. The mark itself goes no further.
const MARK_KEY = 'F24';

export function countInputMarks(win, Markloom) {
  Markloom.inputMarks = 0;
  const swallow = (count) => (event) => {
    if (event.key !== MARK_KEY) return;
    if (count) Markloom.inputMarks += 1;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  win.addEventListener('keydown', swallow(true), true);
  win.addEventListener('keyup', swallow(false), true);
}
