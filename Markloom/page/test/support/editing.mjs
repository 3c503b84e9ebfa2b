// A user's hands on the page in jsdom: keys go in as the engine sends them
// (key presses through the typing plugin, key downs through every handler of
// the page), the clipboard and drag and drop as events, and what a browser
// does by itself with a key no handler took (Backspace or Delete inside
// text) as the browser does it, on the DOM, which the editor reads back.
export class EditingUser {
  constructor(page) {
    this.page = page;
    // What the page put on the clipboard (a cut or copy) or another program did.
    this.clipboard = new Map();
  }

  get doc() {
    return this.page.win.Markloom.controller.doc;
  }

  get view() {
    return this.doc.view;
  }

  select(from, to = from) {
    this.doc.selectRange(from, to);
  }

  // Characters typed at the selection, one key press each; letters the
  // typing plugin keeps for the next frame go in before this returns, as
  // they do before any other key.
  type(text) {
    for (const ch of text) {
      const init = { key: ch, charCode: ch.codePointAt(0), bubbles: true, cancelable: true };
      this.view.dom.dispatchEvent(new this.page.win.KeyboardEvent('keypress', init));
    }
    this.settleTyping();
  }

  settleTyping() {
    this.view.dom.dispatchEvent(new this.page.win.KeyboardEvent('keydown', { key: 'Shift', bubbles: true, cancelable: true }));
  }

  // A key down (with its modifiers); whether a handler of the page took it.
  // Backspace and Delete that none took delete a character of the text in
  // the DOM, as the browser's own editing does.
  press(key, modifiers = {}) {
    const event = new this.page.win.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...modifiers });
    this.view.dom.dispatchEvent(event);
    if (event.defaultPrevented) return true;
    if ((key === 'Backspace' || key === 'Delete') && !modifiers.ctrlKey && !modifiers.altKey) this.browserDeletes(key === 'Backspace' ? -1 : 1);
    return false;
  }

  // The browser's deletion of the character before (-1) or after (1) an
  // empty selection in a text node: the DOM changes, and the editor reads
  // the change as it reads every change the browser makes. Elsewhere (an
  // atom beside the caret, a block not laid out) the browser's edit is
  // left out.
  browserDeletes(direction) {
    const view = this.view;
    const { selection } = view.state;
    if (!selection.empty) return;
    const { node, offset } = view.domAtPos(selection.head, direction);
    if (node.nodeType !== 3 || !view.dom.contains(node)) return;
    const text = node.data;
    const graphemes = [...new Intl.Segmenter().segment(text)].map((s) => s.index);
    let from;
    let to;
    if (direction < 0) {
      if (offset === 0) return;
      from = graphemes.filter((k) => k < offset).pop();
      to = offset;
    } else {
      if (offset >= text.length) return;
      from = offset;
      to = graphemes.find((k) => k > offset) ?? text.length;
    }
    node.deleteData(from, to - from);
    const domSelection = view.root.getSelection();
    domSelection.collapse(node, from);
    view.domObserver.flush();
  }

  // A clipboard event at the editor, over the clipboard this user has.
  clipboardEvent(type) {
    const clipboard = this.clipboard;
    const event = new this.page.win.Event(type, { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', {
      value: {
        get types() { return [...clipboard.keys()]; },
        setData: (kind, value) => clipboard.set(kind, value),
        getData: (kind) => clipboard.get(kind) ?? '',
        clearData: () => clipboard.clear(),
        files: [],
        items: [],
      },
    });
    this.view.dom.dispatchEvent(event);
  }

  // What another program put on the clipboard (its types and texts), pasted at the selection.
  pasteFromOutside(data) {
    this.clipboard.clear();
    for (const [kind, value] of Object.entries(data)) this.clipboard.set(kind, value);
    this.clipboardEvent('paste');
  }

  // A drag of the selection and its drop at document position `target`, as
  // the engine sends them (without layout, the positions under the pointer
  // are given).
  dragTo(target) {
    const view = this.view;
    const data = new Map();
    const dataTransfer = { files: [], setData: (k, v) => data.set(k, v), getData: (k) => data.get(k) ?? '', clearData: () => data.clear(), effectAllowed: '' };
    const event = (type) => {
      const e = new this.page.win.Event(type, { bubbles: true, cancelable: true });
      Object.defineProperty(e, 'dataTransfer', { value: dataTransfer });
      return e;
    };
    const under = view.posAtCoords;
    let pointer = view.state.selection.from;
    view.posAtCoords = () => ({ pos: pointer, inside: -1 });
    try {
      view.dom.dispatchEvent(event('dragstart'));
      pointer = target;
      view.dom.dispatchEvent(event('drop'));
    } finally {
      view.posAtCoords = under;
    }
  }

  // A call of native code (a menu command, a link call).
  call(method, ...args) {
    return this.page.call(method, ...args);
  }
}
