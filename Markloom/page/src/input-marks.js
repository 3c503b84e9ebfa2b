// The application learns that the page has taken every key and click it was handed by
// handing it one more key of its own behind them, Ctrl+Alt+Shift+Meta+F24: the engine
// gives the page its input in order, so once that key arrives, everything handed before
// it has been taken and its edits are in the editor's state. The key is swallowed before
// anything else in the page sees it, and the page says how many it has taken so far, and,
// when it took a click since the mark before, where its caret and view stand then (the
// application keeps that place for a page that has to start again: a click lands on what
// the page laid out, which a new page lays out anew).
//
// The page also knows whether it took any input after the last mark: a read of its text
// answers both, and the application knows then exactly which of what it handed the text
// holds (nothing since the mark: all of it up to the mark, none after it).

export const INPUT_MARK_REACHED = 'inputMarkReached';

export function isInputMark(event) {
  return event.key === 'F24' && event.ctrlKey && event.altKey && event.shiftKey && event.metaKey;
}

// Input the page takes from its view besides keys: what it takes from the mouse, from an
// input method, from the clipboard and from a drop.
const POINTER_EVENTS = ['mousedown', 'mouseup'];
const OTHER_INPUT_EVENTS = ['compositionstart', 'compositionupdate', 'compositionend', 'beforeinput', 'paste', 'cut', 'drop'];

// `placeNow` answers where the caret and the view stand once the page has read the click
// (null before the editor exists). Answers the account of the input taken so far.
export function answerInputMarks(win, post, placeNow = () => null) {
  let taken = 0;
  let inputSince = false;
  let pointerSince = false;
  const swallow = (event) => {
    if (!isInputMark(event)) return false;
    event.preventDefault();
    event.stopImmediatePropagation();
    return true;
  };
  // Capturing at the window, registered before any other listener: the first to see a key.
  win.addEventListener('keydown', (event) => {
    if (!swallow(event)) {
      inputSince = true;
      return;
    }
    const answer = { marks: ++taken };
    if (pointerSince) {
      const place = placeNow();
      if (place) answer.place = place;
    }
    inputSince = false;
    pointerSince = false;
    post(INPUT_MARK_REACHED, answer);
  }, true);
  win.addEventListener('keyup', swallow, true);
  for (const type of POINTER_EVENTS) {
    win.addEventListener(type, () => {
      inputSince = true;
      pointerSince = true;
    }, true);
  }
  for (const type of OTHER_INPUT_EVENTS) win.addEventListener(type, () => { inputSince = true; }, true);
  return {
    // How many marks the page took, and whether it took input after the last of them.
    account: () => ({ marks: taken, inputSince }),
  };
}
