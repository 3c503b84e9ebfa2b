// A formula shows typeset. Selected (clicked, reached with the arrows, or
// just inserted) it opens its TeX source in a field of its own, with the
// formula typeset beside it (inline) or below it (block) as the source is
// typed. Escape, Return in an inline formula, and the arrows past either end
// of the source leave it; a formula left empty is removed (see
// mathEditingPlugin). While open, the source and the formula typeset from it
// stay in sight.
import { Plugin, PluginKey, NodeSelection, TextSelection } from '@milkdown/kit/prose/state';
import { Slice } from '@milkdown/kit/prose/model';
import { ReplaceStep } from '@milkdown/kit/prose/transform';
import { $prose } from '@milkdown/kit/utils';
import { typeset, lazyTypeset } from './math-typeset.js';
import { typedText } from './typing.js';
import { keepInSight } from './in-sight.js';

const isMath = (node) => node?.type.name === 'math_inline' || node?.type.name === 'math_block';
const entryKey = new PluginKey('markloom-math-entry');

export class MathView {
  constructor(node, view, getPos, displayMode) {
    this.node = node;
    this.view = view;
    this.getPos = getPos;
    this.displayMode = displayMode;
    this.field = null;
    this.resizes = null;
    const doc = view.dom.ownerDocument;
    this.dom = doc.createElement(displayMode ? 'div' : 'span');
    this.dom.className = displayMode ? 'math-block' : 'math-inline';
    this.rendered = doc.createElement(displayMode ? 'div' : 'span');
    this.rendered.className = 'math-rendered';
    this.dom.dataset.type = node.type.name;
    this.dom.dataset.value = node.attrs.value;
    this.rendered.dataset.value = node.attrs.value;
    this.dom.append(this.rendered);
    lazyTypeset(this.rendered, displayMode);
  }

  update(node) {
    if (node.type !== this.node.type) return false;
    const { value } = node.attrs;
    if (value !== this.node.attrs.value) {
      this.dom.dataset.value = value;
      this.rendered.dataset.value = value;
      // An undo while the source is open changes the field too.
      if (this.field && this.field.value !== value) this.field.value = value;
      typeset(this.rendered, value, this.displayMode);
    }
    this.node = node;
    return true;
  }

  selectNode() {
    this.dom.classList.add('ProseMirror-selectednode');
    if (this.view.editable) this.open();
  }

  deselectNode() {
    this.dom.classList.remove('ProseMirror-selectednode');
    this.close();
  }

  open() {
    if (this.field) return;
    const doc = this.dom.ownerDocument;
    const field = doc.createElement(this.displayMode ? 'textarea' : 'input');
    field.className = 'math-source-field';
    field.spellcheck = false;
    field.value = this.node.attrs.value;
    field.setAttribute('aria-label', 'TeX');
    this.fitField(field);
    field.addEventListener('input', () => this.sourceTyped());
    field.addEventListener('keydown', (event) => this.keyDown(event));
    field.addEventListener('keypress', (event) => this.keyPress(event));
    this.field = field;
    this.dom.classList.add('math-editing');
    this.dom.insertBefore(field, this.rendered);
    // The formula is typeset once it is near the view, after the field opened, and
    // grows the block then: what the block shows stays in sight however it grows.
    const win = doc.defaultView;
    if (typeof win.ResizeObserver === 'function') {
      this.resizes = new win.ResizeObserver(() => this.keepInSight());
      this.resizes.observe(this.dom);
    }
    // After the editor has put its own selection in place for this update.
    Promise.resolve().then(() => {
      if (this.field !== field) return;
      field.focus({ preventScroll: true });
      const at = entryKey.getState(this.view.state) === 'start' ? 0 : field.value.length;
      field.setSelectionRange(at, at);
      this.keepInSight();
    });
  }

  stopFollowingSize() {
    this.resizes?.disconnect();
    this.resizes = null;
  }

  // The source, and below it the formula typeset from it, in sight.
  keepInSight() {
    if (!this.field) return;
    keepInSight(this.dom.ownerDocument.defaultView, this.field.getBoundingClientRect(), this.dom.getBoundingClientRect());
  }

  // The field grows with its source: a line per line of a block, a character
  // per character of an inline formula.
  fitField(field) {
    if (this.displayMode) field.rows = Math.max(1, field.value.split('\n').length);
    else field.size = Math.max(4, field.value.length + 1);
  }

  close() {
    if (!this.field) return;
    this.stopFollowingSize();
    const hadFocus = this.field === this.dom.ownerDocument.activeElement;
    this.field.remove();
    this.field = null;
    this.dom.classList.remove('math-editing');
    // Keys must not fall to the page's body: the editor takes the focus back
    // (once the update that closed the field is done) unless a click gave it
    // elsewhere.
    const doc = this.dom.ownerDocument;
    if (hadFocus) Promise.resolve().then(() => doc.activeElement === doc.body && this.view.focus());
  }

  sourceTyped() {
    const pos = this.getPos();
    if (pos === undefined || !this.field) return;
    const value = this.field.value;
    this.fitField(this.field);
    if (value === this.node.attrs.value) return;
    // An attribute step maps no position: the formula stays selected, its
    // field open. Nor does it say where the change is, which the history
    // needs to take a typed run back as one, as it does in text: an empty
    // replacement at the formula says it.
    const tr = this.view.state.tr.step(new ReplaceStep(pos, pos, Slice.empty)).setNodeAttribute(pos, 'value', value);
    this.view.dispatch(tr);
    this.keepInSight();
  }

  keyDown(event) {
    const field = this.field;
    const { selectionStart: start, selectionEnd: end, value } = field;
    const collapsed = start === end;
    let side = null;
    if (event.key === 'Escape') side = 1;
    else if (event.key === 'Enter' && (!this.displayMode || event.ctrlKey || event.metaKey)) side = 1;
    else if (event.key === 'ArrowLeft' && collapsed && start === 0) side = -1;
    else if (event.key === 'ArrowRight' && collapsed && end === value.length) side = 1;
    else if (event.key === 'ArrowUp' && collapsed && !value.slice(0, start).includes('\n')) side = -1;
    else if (event.key === 'ArrowDown' && collapsed && !value.slice(end).includes('\n')) side = 1;
    if (side === null || event.shiftKey || event.altKey) return;
    event.preventDefault();
    this.leave(side);
  }

  // The field's own typing would put in a character beyond U+FFFF cut to 16
  // bits (see typedText): such a character is put in whole here.
  keyPress(event) {
    const text = typedText(event);
    if (text.length < 2 || !this.field) return;
    event.preventDefault();
    this.field.setRangeText(text, this.field.selectionStart, this.field.selectionEnd, 'end');
    this.sourceTyped();
  }

  // Puts the caret before (side -1) or after (side 1) the formula, in a new
  // paragraph where no text can take it there.
  leave(side) {
    const pos = this.getPos();
    if (pos === undefined) return;
    const { state } = this.view;
    const edge = side < 0 ? pos : pos + this.node.nodeSize;
    const tr = state.tr;
    const $edge = state.doc.resolve(edge);
    let selection = $edge.parent.inlineContent ? TextSelection.create(tr.doc, edge) : TextSelection.findFrom($edge, side, true);
    if (!selection || (side > 0 ? selection.from < edge : selection.from > edge)) {
      tr.insert(edge, state.schema.nodes.paragraph.create());
      selection = TextSelection.create(tr.doc, edge + 1);
    }
    this.view.dispatch(tr.setSelection(selection).scrollIntoView());
    this.view.focus();
  }

  stopEvent(event) {
    return this.field !== null && event.target === this.field;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    this.stopFollowingSize();
    this.field = null;
  }
}

// A formula whose source was left empty goes once the selection leaves it.
function leftEmpty(transactions, oldState, state) {
  const old = oldState.selection;
  if (!(old instanceof NodeSelection) || !isMath(old.node) || old.node.attrs.value.trim()) return null;
  const mapped = transactions.reduce((at, tr) => {
    const result = at === null ? null : tr.mapping.mapResult(at, 1);
    return result && !result.deleted ? result.pos : null;
  }, old.from);
  if (mapped === null) return null;
  const node = state.doc.nodeAt(mapped);
  if (!isMath(node) || node.attrs.value.trim()) return null;
  if (state.selection instanceof NodeSelection && state.selection.from === mapped) return null;
  return state.tr.delete(mapped, mapped + node.nodeSize);
}

// Where the caret goes in a source opened by the keyboard: at its start when
// the caret came from before the formula, else (and for a click) at its end.
function entrySide(tr, side, oldState, state) {
  const { selection } = state;
  if (!(selection instanceof NodeSelection) || !isMath(selection.node) || selection.eq(oldState.selection)) return side;
  return !tr.getMeta('pointer') && oldState.selection.head <= selection.from ? 'start' : 'end';
}

export const mathEditingPlugin = $prose(() => new Plugin({
  key: entryKey,
  state: { init: () => 'end', apply: entrySide },
  appendTransaction: leftEmpty,
}));
