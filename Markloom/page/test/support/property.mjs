// Random sequences of real editor transactions over real READMEs and
// changelogs, seeded so that any failure reproduces: after every step the
// Markdown the page writes, read again, gives the document shown, and every
// top-level block no step touched is written byte for byte.
import { readFileSync, readdirSync } from 'node:fs';
import { packageDocuments } from './roundtrip.mjs';
import { waitFor } from './page.mjs';

// The documents of the page's tests: the fixtures and the READMEs and
// changelogs of the packages it is built from.
export function propertyDocuments() {
  const folder = new URL('../fixtures/documents/', import.meta.url);
  return [
    ...readdirSync(folder).sort().map((file) => ({ name: file, text: readFileSync(new URL(file, folder), 'utf8') })),
    ...packageDocuments(),
  ];
}

// A small fast generator of numbers in [0, 1) from a 32-bit seed.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const WORDS = ['word', 'more', 'text', 'x', 'Note', 'a b', '*', '_', '[', '`', '1.', '#', '  ', '-', '<', '&', '$', '|'];
const INSERTS = [
  ['insertHeading', 2], ['setBlockTypeParagraph'], ['toggleList', 'bullet_list'], ['toggleList', 'ordered_list'], ['toggleList', 'task_list'],
  ['toggleCodeBlock'], ['toggleBlockquote'], ['insertCodeBlock'], ['insertHorizontalRule'], ['insertTable'], ['insertLink'],
  ['insertWikiLink'], ['insertMathBlock'], ['insertImageAtCursor', 'pic.png', 'pic'],
];

// What a block written and read again must equal: the editor's own
// derived attributes (ids, labels, an item's spread and the kind of list it
// is in), empty paragraphs and white space at the end of a block's text
// (which Markdown cannot hold) left out; a line ending in a paragraph's text
// and a soft line break (with or without marks) are shown alike.
function written(json) {
  const out = { type: json.type };
  if (json.attrs) {
    const attrs = { ...json.attrs };
    delete attrs.id;
    delete attrs.label;
    if (json.type === 'list_item') {
      delete attrs.spread;
      delete attrs.listType;
    }
    out.attrs = attrs;
  }
  if (json.marks && !(json.type === 'hardbreak' && json.attrs?.isInline)) out.marks = json.marks;
  if (json.text !== undefined) out.text = json.text;
  if (!json.content) return out;
  const textblock = json.type === 'paragraph' || json.type === 'heading';
  let content = [];
  for (const child of json.content.map(written)) {
    const pieces = textblock && child.text !== undefined ? child.text.split(/\r\n|\n|\r/) : [child.text];
    pieces.forEach((text, k) => {
      if (k > 0) content.push({ type: 'hardbreak', attrs: { isInline: true } });
      if (text === undefined) content.push(child);
      else if (text) {
        const last = content[content.length - 1];
        if (last?.text !== undefined && JSON.stringify(last.marks) === JSON.stringify(child.marks)) last.text += text;
        else content.push({ ...child, text });
      }
    });
  }
  if (textblock) {
    const last = content[content.length - 1];
    if (last?.text !== undefined) {
      const text = last.text.replace(/[ \t\r\n]+$/, '');
      content = text ? [...content.slice(0, -1), { ...last, text }] : content.slice(0, -1);
    }
  } else if (json.type !== 'code_block') content = content.filter((child) => !(child.type === 'paragraph' && !child.content?.length));
  if (content.length) out.content = content;
  return out;
}

export class PropertyRun {
  constructor(page) {
    this.page = page;
    this.clipboard = new Map();
    // Each step is an undo step of its own, as when a person pauses between them.
    page.win.eval('(() => { let now = Date.now(); Date.now = () => (now += 1000); })()');
  }

  get doc() {
    return this.page.win.Markloom.controller.doc;
  }

  get view() {
    return this.doc.view;
  }

  press(key, modifiers = {}) {
    const view = this.view;
    const event = new this.page.win.KeyboardEvent('keydown', { key, bubbles: true, ...modifiers });
    return view.someProp('handleKeyDown', (f) => f(view, event));
  }

  type(text) {
    for (const ch of text) {
      const view = this.view;
      const { from, to } = view.state.selection;
      if (!view.someProp('handleTextInput', (f) => f(view, from, to, ch))) view.dispatch(view.state.tr.insertText(ch, from, to));
    }
  }

  clipboardEvent(type) {
    const clipboard = this.clipboard;
    const event = new this.page.win.Event(type, { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', {
      value: {
        get types() { return [...clipboard.keys()]; },
        setData: (kind, value) => clipboard.set(kind, value),
        getData: (kind) => clipboard.get(kind) ?? '',
        clearData: () => clipboard.clear(),
      },
    });
    this.view.dom.dispatchEvent(event);
  }

  // Positions inside text of the document, or of top-level block `index`.
  textPositions(index = null) {
    const out = [];
    const { doc } = this.view.state;
    const visit = (node, base) => node.descendants((child, pos) => {
      if (child.isTextblock) for (let k = 0; k <= child.content.size; k++) out.push(base + pos + 1 + k);
      return !child.isTextblock;
    });
    if (index === null) visit(doc, 0);
    else {
      let base = 0;
      for (let k = 0; k < index; k++) base += doc.child(k).nodeSize;
      const child = doc.child(index);
      if (child.isTextblock) for (let k = 0; k <= child.content.size; k++) out.push(base + 1 + k);
      else visit(child, base + 1);
    }
    return out;
  }

  blockStart(index) {
    let pos = 0;
    for (let k = 0; k < index; k++) pos += this.view.state.doc.child(k).nodeSize;
    return pos;
  }

  // The steps: each a name, its arguments chosen from `random`, and what it does.
  step(random) {
    const pick = (list) => list[Math.floor(random() * list.length)];
    const { doc } = this.view.state;
    const count = doc.childCount;
    const block = Math.floor(random() * count);
    const kinds = ['type', 'type', 'deleteBlock', 'deleteRange', 'split', 'join', 'bold', 'listItem', 'cutPaste', 'complete', 'insert', 'undo', 'redo', 'everything'];
    const kind = pick(kinds);
    const at = (positions) => (positions.length ? pick(positions) : null);
    switch (kind) {
      case 'type': {
        const pos = at(this.textPositions(block));
        const text = pick(WORDS);
        return { name: `type ${JSON.stringify(text)} at ${pos}`, run: () => pos !== null && (this.doc.selectRange(pos), this.type(text)) };
      }
      case 'deleteBlock':
        return { name: `delete block ${block}`, run: () => this.view.dispatch(this.view.state.tr.delete(this.blockStart(block), this.blockStart(block) + this.view.state.doc.child(block).nodeSize)) };
      case 'deleteRange': {
        const positions = this.textPositions();
        const a = at(positions);
        const b = at(positions);
        return { name: `select ${a}-${b}, Backspace`, run: () => a !== null && (this.doc.selectRange(Math.min(a, b), Math.max(a, b)), this.press('Backspace')) };
      }
      case 'everything':
        return { name: 'Ctrl+A, Delete', run: () => (this.press('a', { ctrlKey: true }), this.press('Delete')) };
      case 'split': {
        const pos = at(this.textPositions(block));
        return { name: `Return at ${pos}`, run: () => pos !== null && (this.doc.selectRange(pos), this.press('Enter')) };
      }
      case 'join': {
        const positions = this.textPositions(block);
        const pos = positions[0] ?? null;
        return { name: `Backspace at ${pos}`, run: () => pos !== null && (this.doc.selectRange(pos), this.press('Backspace')) };
      }
      case 'bold': {
        const positions = this.textPositions(block);
        const a = at(positions);
        const b = a === null ? null : Math.min(a + 1 + Math.floor(random() * 8), positions[positions.length - 1]);
        return { name: `bold ${a}-${b}`, run: () => a !== null && (this.doc.selectRange(a, b), this.page.call('applyFormat', 'bold')) };
      }
      case 'listItem': {
        const items = [];
        doc.descendants((node, pos) => {
          if (node.type.name === 'list_item' && node.firstChild?.isTextblock) items.push(pos + 2 + Math.floor(random() * (node.firstChild.content.size + 1)));
          return true;
        });
        const pos = at(items);
        const text = pick(WORDS);
        return { name: `type ${JSON.stringify(text)} in a list item at ${pos}`, run: () => pos !== null && (this.doc.selectRange(pos), this.type(text)) };
      }
      case 'cutPaste': {
        const target = Math.floor(random() * count);
        return {
          name: `cut block ${block}, paste after block ${target}`,
          run: () => {
            const first = this.textPositions(block)[0];
            if (first === undefined || block + 1 >= this.view.state.doc.childCount) return;
            const next = this.textPositions(block + 1)[0];
            if (next === undefined) return;
            this.doc.selectRange(first, next);
            this.clipboardEvent('cut');
            const index = Math.min(target, this.view.state.doc.childCount - 1);
            const end = this.textPositions(index).pop();
            if (end === undefined) return;
            this.doc.selectRange(end);
            this.press('Enter');
            this.clipboardEvent('paste');
          },
        };
      }
      case 'complete': {
        const pos = at(this.textPositions(block));
        return {
          name: `type " [[No" at ${pos}, complete "Note"`,
          run: () => {
            if (pos === null) return;
            this.doc.selectRange(pos);
            this.page.messages.splice(0);
            this.type(' [[No');
            const started = this.page.messages.filter((m) => m.type === 'linkAutocomplete').pop();
            if (started) this.page.call('completeWikiLink', 'Note', 'Note', started.payload.from);
          },
        };
      }
      case 'insert': {
        const pos = at(this.textPositions(block));
        const [method, ...args] = pick(INSERTS);
        return { name: `${method}(${args.join(', ')}) at ${pos}`, run: () => pos !== null && (this.doc.selectRange(pos), this.page.call(method, ...args)) };
      }
      case 'undo':
        return { name: 'Undo', run: () => this.page.call('undo') };
      default:
        return { name: 'Redo', run: () => this.page.call('redo') };
    }
  }

  // What is wrong with the text written now, or null.
  check() {
    const text = this.page.call('getMarkdown');
    if (typeof text !== 'string') {
      try {
        this.doc.markdown();
      } catch (error) {
        return `writing threw: ${error.stack}`;
      }
      return 'the page answered no text';
    }
    const shown = this.view.state.doc;
    const read = this.doc.parse(text).doc;
    const want = JSON.stringify(written(shown.toJSON()));
    const got = JSON.stringify(written(read.toJSON()));
    if (want !== got) {
      let d = 0;
      while (want[d] === got[d]) d++;
      return `read again it is not what is shown: ${got.slice(Math.max(0, d - 80), d + 80)} for ${want.slice(Math.max(0, d - 80), d + 80)}\n${JSON.stringify(text)}`;
    }
    // Blocks no step touched, in order.
    const records = new Map(this.doc.sources.records.map((record) => [record.node, record]));
    let cursor = 0;
    for (let i = 0; i < shown.childCount; i++) {
      const record = records.get(shown.child(i));
      if (!record || record.group.size !== 1) continue;
      let at = text.indexOf(record.group.text, cursor);
      // (An indented paragraph after a list written anew loses its first line's indentation.)
      if (at < 0) at = text.indexOf(record.group.text.replace(/^[ \t]+/, ''), cursor);
      if (at < 0) return `an untouched block is not written as it was: ${JSON.stringify(record.group.text.slice(0, 200))}\n${JSON.stringify(text)}`;
      cursor = at + 1;
    }
    return null;
  }

  // Runs `steps` random steps on `document` from `seed`: null, or
  // { seed, document, steps, fault }.
  async run(seed, documents, steps) {
    const random = generator(seed);
    const document = documents[Math.floor(random() * documents.length)];
    this.page.call('setMarkdown', document.text, '/tmp/property.md', null);
    // A long document is read in pieces: the steps start once it is all in.
    await waitFor(() => !this.doc.loading, 20000);
    this.clipboard.clear();
    const done = [];
    for (let k = 0; k < steps; k++) {
      const step = this.step(random);
      done.push(step.name);
      try {
        step.run();
      } catch (error) {
        return { seed, document: document.name, steps: done, fault: `the step threw: ${error.stack}` };
      }
      const fault = this.check();
      if (fault) return { seed, document: document.name, steps: done, fault };
    }
    return null;
  }
}

// Seeds that meet a fault the writer still has, each named: they stay
// failing tests (reported as to do) until the fault is mended.
export const KNOWN_FAULTS = {
  2: 'an inline HTML tag written over several lines loses the indentation of its later lines',
  3: 'emphasis in the text of a link that starts with a web address is read as part of that address',
  14: 'white space at the end of a link\'s text is written after the link',
  19: 'emphasis that starts between a letter and a punctuation mark is written as literal asterisks',
  37: 'text typed right after an HTML block on its line is read as part of the HTML',
  38: 'an empty item of a loose list is written as a tight list',
};

export function describeFailure(failure) {
  return `seed ${failure.seed} on ${failure.document}, steps:\n  ${failure.steps.join('\n  ')}\n${failure.fault}`;
}
