// Owns the page's state between the bridge and the editor: the document's
// file path, read-only flag and settings, and the events sent to native code.
import { Settings } from './settings.js';

export class PageController {
  constructor({ bridge, win, config }) {
    this.bridge = bridge;
    this.win = win;
    this.doc = null;
    this.filePath = '';
    this.readOnly = false;
    this.pendingMarkdown = null;
    this.settings = new Settings(config?.settings ?? {});
  }

  registerMethods() {
    this.bridge.registerAll({
      setMarkdown: (markdown, filePath, anchor) => this.setMarkdown(markdown, filePath, anchor),
      replaceContent: (markdown, filePath) => this.replaceContent(markdown, filePath),
      getMarkdown: () => this.getMarkdown(),
      setReadOnly: (flag) => this.setReadOnly(flag),
      focusEditor: () => this.focusEditor(),
      'settings.update': (entries) => this.settings.update(entries),
      'settings.deactivate': (keys) => this.settings.deactivate(keys),
    });
  }

  attach(doc) {
    this.doc = doc;
    const view = doc.view;
    view.dom.addEventListener('focus', () => this.bridge.post('focus', {}));
    view.dom.addEventListener('blur', () => this.bridge.post('blur', {}));
    if (this.pendingMarkdown !== null) {
      const { markdown, filePath, anchor } = this.pendingMarkdown;
      this.pendingMarkdown = null;
      this.setMarkdown(markdown, filePath, anchor);
    }
    view.setProps({});
  }

  setMarkdown(markdown, filePath, anchor) {
    this.filePath = typeof filePath === 'string' ? filePath : '';
    if (!this.doc) {
      this.pendingMarkdown = { markdown: String(markdown ?? ''), filePath: this.filePath, anchor };
      return null;
    }
    this.doc.load(markdown);
    return null;
  }

  replaceContent(markdown, filePath) {
    if (!this.doc) return this.setMarkdown(markdown, filePath, null);
    this.filePath = typeof filePath === 'string' ? filePath : '';
    this.doc.replace(markdown);
    return null;
  }

  getMarkdown() {
    if (!this.doc) return this.pendingMarkdown ? this.pendingMarkdown.markdown : '';
    return this.doc.markdown();
  }

  setReadOnly(flag) {
    this.readOnly = Boolean(flag);
    this.doc?.view.setProps({});
    this.win.document?.body?.classList.toggle('read-only', this.readOnly);
    return null;
  }

  focusEditor() {
    this.doc?.view.focus();
    return null;
  }

  onTransaction(tr, before, after) {
    if (!tr.docChanged) return;
    const payload = { filePath: this.filePath };
    if (tr.getMeta('markloom.fromHost')) payload.fromHost = true;
    this.bridge.post('docChanged', payload);
  }
}
