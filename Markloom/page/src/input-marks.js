// The application learns that the page has taken every key and click it was handed by
// handing it one more key of its own behind them, Ctrl+Alt+Shift+Meta+F24: the engine
// gives the page its input in order, so once that key arrives, everything handed before
// it has been taken and its edits are in the editor's state. The key is swallowed before
// anything else in the page sees it, and the page says how many it has taken so far.

export const INPUT_MARK_REACHED = 'inputMarkReached';

export function isInputMark(event) {
  return event.key === 'F24' && event.ctrlKey && event.altKey && event.shiftKey && event.metaKey;
}

export function answerInputMarks(win, post) {
  let taken = 0;
  const swallow = (event) => {
    if (!isInputMark(event)) return false;
    event.preventDefault();
    event.stopImmediatePropagation();
    return true;
  };
  // Capturing at the window, registered before any other listener: the first to see a key.
  win.addEventListener('keydown', (event) => {
    if (swallow(event)) post(INPUT_MARK_REACHED, { marks: ++taken });
  }, true);
  win.addEventListener('keyup', swallow, true);
}
