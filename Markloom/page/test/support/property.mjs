// Random sequences of a user's edits over real READMEs and changelogs, seeded
// so that any failure reproduces: keys (typing, Return, Shift+Return,
// Backspace and Delete, Tab and Shift+Tab, Ctrl+A), the clipboard (cut and
// paste, and pastes from other programs), drag and drop, the Format and
// Insert commands, links and their completion, and Undo and Redo. After
// every step the Markdown the page writes, read again, gives the document
// shown, and what no step touched is written as it was (see untouched.mjs):
// each step says, before it acts, what it changes.
import { readFileSync, readdirSync } from 'node:fs';
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { packageDocuments } from './roundtrip.mjs';
import { openPage, waitFor } from './page.mjs';
import { EditingUser } from './editing.mjs';
import { readBackFault, readWhole } from './read-back.mjs';
import { UntouchedParts } from './untouched.mjs';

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

const WORDS = ['word', 'more', 'text', 'x', 'Note', 'a b', '*', '_', '[', '`', '1.', '#', '  ', '-', '<', '&', '$', '|', '# ', '> ', '- ', '\\'];
// Texts other programs put on the clipboard.
const PASTES = [
  { 'text/plain': 'plain words' },
  { 'text/plain': 'two\nlines' },
  { 'text/plain': 'One.\n\nTwo *em* and `code`.' },
  { 'text/plain': '- one\n- two' },
  { 'text/plain': '> quoted\n\n1. first' },
  { 'text/plain': 'see [a link](https://e.com/x) & <b>' },
  { 'text/html': '<b>bold</b> and <i>it</i>', 'text/plain': 'bold and it' },
  { 'text/html': '<p>One</p><p>Two <a href="https://e.com/h">here</a></p>', 'text/plain': 'One\n\nTwo here' },
  { 'text/html': '<ul><li>a</li><li>b</li></ul>', 'text/plain': 'a\nb' },
  { 'text/html': '<h2>Head</h2><blockquote>said</blockquote>', 'text/plain': 'Head\nsaid' },
  { 'text/html': '<code>x = 1</code>', 'text/plain': 'x = 1' },
];
const INSERTS = [
  ['insertCodeBlock'], ['insertHorizontalRule'], ['insertTable'], ['insertLink'], ['insertWikiLink'], ['insertMathBlock'],
  ['insertImageAtCursor', 'pic.png', 'pic'],
];
// The Insert commands that put a block after the top-level block the caret is in,
// and the one that puts a rule at the caret (after the textblock when it is at its end).
const AFTER_BLOCK = new Set(['insertCodeBlock', 'insertTable', 'insertMathBlock']);
const AT_CARET = new Set(['insertHorizontalRule']);
// Commands that change a block's kind and keep its text.
const KINDS = [
  ['toggleBlockquote'], ['toggleList', 'bullet_list'], ['toggleList', 'ordered_list'], ['toggleList', 'task_list'],
  ['insertHeading', 1], ['insertHeading', 2], ['insertHeading', 3], ['insertHeading', 6], ['setBlockTypeParagraph'],
];
const MARKS = ['bold', 'italic', 'code', 'strikethrough'];

// The steps, each with its weight: how often it is chosen.
const STEPS = {
  type: 4, typeInItem: 2, backspace: 2, delete: 1, deleteRange: 2, deleteBlock: 1, split: 2, shiftEnter: 1, join: 1,
  mark: 2, unmark: 1, link: 1, unlink: 1, paste: 2, cutPaste: 1, drag: 1, complete: 1, insert: 1, kind: 3, tab: 2,
  newBlock: 1, subItem: 1, everything: 0.5, undo: 2, redo: 1,
};
const CHOICES = Object.entries(STEPS).flatMap(([kind, weight]) => Array(Math.round(weight * 10)).fill(kind));

export class PropertyRun extends EditingUser {
  constructor(page) {
    super(page);
    // Each step is an undo step of its own, as when a person pauses between them.
    page.win.eval('(() => { let now = Date.now(); Date.now = () => (now += 1000); })()');
    this.parts = null;
    // The untouched spans follow every transaction the editor applies.
    const editor = this.doc;
    const follow = editor.follow.bind(editor);
    editor.follow = (transactions) => {
      follow(transactions);
      this.parts?.mapped(transactions);
    };
  }

  get state() {
    return this.view.state;
  }

  // Positions inside text of the document, or of top-level block `index`.
  textPositions(index = null) {
    const out = [];
    const { doc } = this.state;
    const visit = (node, base) => node.descendants((child, pos) => {
      if (child.isTextblock) for (let k = 0; k <= child.content.size; k++) out.push(base + pos + 1 + k);
      return !child.isTextblock;
    });
    if (index === null) visit(doc, 0);
    else {
      const child = doc.child(index);
      const base = this.blockStart(index);
      if (child.isTextblock) for (let k = 0; k <= child.content.size; k++) out.push(base + 1 + k);
      else visit(child, base + 1);
    }
    return out;
  }

  blockStart(index) {
    let pos = 0;
    for (let k = 0; k < index; k++) pos += this.state.doc.child(k).nodeSize;
    return pos;
  }

  // The first and last text positions of the textblock holding `pos`.
  textblockAround(pos) {
    const $pos = this.state.doc.resolve(pos);
    return { from: $pos.start(), to: $pos.end() };
  }

  // The text position before (-1) or after (1) the textblock holding `pos`
  // (null at the document's end).
  nextText(pos, direction) {
    const { from, to } = this.textblockAround(pos);
    const positions = this.textPositions();
    return direction < 0 ? positions.filter((p) => p < from).pop() ?? null : positions.find((p) => p > to) ?? null;
  }

  // The stretches of text of the document that have a mark `test` takes,
  // as { from, to, mark }.
  markedRuns(test) {
    const runs = [];
    this.state.doc.descendants((node, pos) => {
      if (!node.isText) return true;
      const mark = node.marks.find(test);
      if (!mark) return false;
      const last = runs[runs.length - 1];
      if (last && last.to === pos && last.mark.eq(mark)) last.to = pos + node.nodeSize;
      else runs.push({ from: pos, to: pos + node.nodeSize, mark });
      return false;
    });
    return runs;
  }

  touch(from, to = from) {
    this.parts.touch(this.state.doc, from, to);
  }

  reshape(from, to = from) {
    this.parts.reshape(this.state.doc, from, to);
  }

  // A Format command puts a mark on [from, to] or takes one off: code
  // changes how the text is spelled (it holds its characters as they are),
  // any other mark only the delimiters around it.
  marking(mark, from, to) {
    if (mark === 'code') this.touch(from, to);
    else this.parts.marking(this.state.doc, from, to);
  }

  // A key at `pos` that splits, joins, indents or lifts a list item moves
  // what the item holds (after `pos` when it `splits`) into another item:
  // its blocks keep their text but stand elsewhere.
  moving(pos, splits = false) {
    const $pos = this.state.doc.resolve(pos);
    for (let d = $pos.depth; d > 0; d--) {
      if ($pos.node(d).type.name !== 'list_item') continue;
      this.reshape(splits ? pos : $pos.before(d), $pos.after(d));
      return;
    }
    this.reshape(pos);
  }

  // Return in a table's cell leaves the table: a paragraph is put right after it.
  returning(pos) {
    const $pos = this.state.doc.resolve(pos);
    for (let d = $pos.depth; d > 0; d--) {
      if ($pos.node(d).type.spec.tableRole === 'table') return this.parts.insertAfterNode($pos.node(d));
    }
  }

  // Shift+Tab at `pos` in a list item lifts it out of its list, and the
  // items after it in that list with it (they go into it, below its blocks).
  lifting(pos) {
    const $pos = this.state.doc.resolve(pos);
    for (let d = $pos.depth; d > 1; d--) {
      if ($pos.node(d).type.name !== 'list_item') continue;
      this.reshape($pos.before(d), $pos.end(d - 1));
      return;
    }
    this.moving(pos);
  }

  // A command run with the caret at `pos` changes the text there, and some
  // put a block after the top-level block the caret is in.
  inserting(method, pos) {
    this.touch(pos);
    if (AFTER_BLOCK.has(method)) this.parts.insertAfter(this.state.doc, pos);
    if (AT_CARET.has(method)) this.parts.insertAfter(this.state.doc, pos, true);
  }

  // The steps: each a name, its arguments chosen from `random`, and what it
  // does, saying first what it changes.
  step(random) {
    const pick = (list) => list[Math.floor(random() * list.length)];
    const { doc } = this.state;
    const count = doc.childCount;
    const block = Math.floor(random() * count);
    const kind = pick(CHOICES);
    const at = (positions) => (positions.length ? pick(positions) : null);
    const range = () => {
      const positions = this.textPositions();
      const a = at(positions);
      const b = at(positions);
      return a === null ? [null, null] : [Math.min(a, b), Math.max(a, b)];
    };
    // A stretch of at most `most` positions in one textblock, from a place in block `block`.
    const stretch = (most) => {
      const a = at(this.textPositions(block));
      if (a === null) return [null, null];
      const { to } = this.textblockAround(a);
      return [a, Math.min(to, a + 1 + Math.floor(random() * most))];
    };
    // Places in the first paragraph of each list item (at its end with `ends`).
    const items = (ends = false) => {
      const out = [];
      doc.descendants((node, pos) => {
        if (node.type.name === 'list_item' && node.firstChild?.isTextblock) {
          const size = node.firstChild.content.size;
          out.push(pos + 2 + (ends ? size : Math.floor(random() * (size + 1))));
        }
        return true;
      });
      return out;
    };
    switch (kind) {
      case 'type': {
        const pos = at(this.textPositions(block));
        const text = pick(WORDS);
        return { name: `type ${JSON.stringify(text)} at ${pos}`, run: () => pos !== null && (this.touch(pos), this.select(pos), this.type(text)) };
      }
      case 'typeInItem': {
        const pos = at(items());
        const text = pick(WORDS);
        return { name: `type ${JSON.stringify(text)} in a list item at ${pos}`, run: () => pos !== null && (this.touch(pos), this.select(pos), this.type(text)) };
      }
      case 'backspace':
      case 'delete': {
        const pos = at(this.textPositions(block));
        const key = kind === 'backspace' ? 'Backspace' : 'Delete';
        return {
          name: `${key} at ${pos}`,
          run: () => {
            if (pos === null) return;
            // At a textblock's edge the key joins it with the one beside it (or lifts it out of its list or quote).
            const { from, to } = this.textblockAround(pos);
            const edge = key === 'Backspace' ? (pos === from ? this.nextText(pos, -1) ?? pos : pos - 1) : (pos === to ? this.nextText(pos, 1) ?? pos : pos + 1);
            this.touch(Math.min(pos, edge), Math.max(pos, edge));
            if (pos === from || pos === to) this.moving(Math.max(pos, edge));
            this.select(pos);
            this.press(key);
          },
        };
      }
      case 'deleteRange': {
        const [a, b] = range();
        return { name: `select ${a}-${b}, Backspace`, run: () => a !== null && (this.touch(a, b), this.select(a, b), this.press('Backspace')) };
      }
      case 'deleteBlock':
        return {
          name: `select block ${block} and Backspace`,
          run: () => {
            const first = this.textPositions(block)[0];
            const next = block + 1 < this.state.doc.childCount ? this.textPositions(block + 1)[0] : this.textPositions(block).pop();
            if (first === undefined || next === undefined) return;
            this.touch(first, next);
            this.select(first, next);
            this.press('Backspace');
          },
        };
      case 'split':
      case 'shiftEnter': {
        const pos = at(this.textPositions(block));
        const shift = kind === 'shiftEnter';
        return { name: `${shift ? 'Shift+' : ''}Return at ${pos}`, run: () => pos !== null && (this.touch(pos), this.moving(pos, !shift), shift || this.returning(pos), this.select(pos), this.press('Enter', { shiftKey: shift })) };
      }
      case 'join': {
        const pos = this.textPositions(block)[0] ?? null;
        return {
          name: `Backspace at ${pos}`,
          run: () => {
            if (pos === null) return;
            this.touch(this.nextText(pos, -1) ?? pos, pos);
            this.moving(pos);
            this.select(pos);
            this.press('Backspace');
          },
        };
      }
      case 'mark': {
        const [a, b] = stretch(8);
        const mark = pick(MARKS);
        return { name: `${mark} ${a}-${b}`, run: () => a !== null && (this.marking(mark, a, b), this.select(a, b), this.call('applyFormat', mark)) };
      }
      case 'unmark': {
        // Part of a stretch that has a mark (the whole of it, or a piece) loses it.
        const names = { strong: 'bold', emphasis: 'italic', inlineCode: 'code', strike_through: 'strikethrough' };
        const marked = pick(this.markedRuns((mark) => names[mark.type.name]));
        const a = marked ? marked.from + Math.floor(random() * (marked.to - marked.from)) : null;
        const b = marked ? (random() < 0.5 ? marked.to : a + 1 + Math.floor(random() * (marked.to - a))) : null;
        const mark = marked ? names[marked.mark.type.name] : null;
        return { name: `${mark} off ${a}-${b}`, run: () => a !== null && (this.marking(mark, a, b), this.select(a, b), this.call('applyFormat', mark)) };
      }
      case 'link': {
        // Insert > Link on a selection (or at a caret, its placeholder), then
        // the destination given in its popover.
        const [a, b] = random() < 0.3 ? (() => { const p = at(this.textPositions(block)); return [p, p]; })() : stretch(10);
        return {
          name: `link ${a}-${b} to https://e.com/n`,
          run: () => {
            if (a === null) return;
            this.touch(a, b);
            this.select(a, b);
            this.page.messages.splice(0);
            this.call('insertLink');
            const focus = this.page.events('linkFocus').pop();
            const from = focus?.from ?? this.state.selection.from;
            this.call('updateLinkHref', from, this.state.selection.to, 'https://e.com/n', 'new');
          },
        };
      }
      case 'unlink': {
        const linked = pick(this.markedRuns((mark) => mark.type.name === 'link'));
        const pos = linked ? linked.from + Math.floor(random() * (linked.to - linked.from)) : null;
        // (It takes the link's syntax away: its text and what stands beside it are spelled as they were.)
        return {
          name: `remove the link at ${pos}`,
          run: () => pos !== null && (this.parts.touch(this.state.doc, linked.from, linked.to, { beside: 'marked' }), this.call('removeLink', pos, pos)),
        };
      }
      case 'paste': {
        const [a, b] = random() < 0.6 ? (() => { const p = at(this.textPositions(block)); return [p, p]; })() : range();
        const data = pick(PASTES);
        return { name: `select ${a}-${b}, paste ${JSON.stringify(data)}`, run: () => a !== null && (this.touch(a, b), this.select(a, b), this.pasteFromOutside(data)) };
      }
      case 'cutPaste': {
        const target = Math.floor(random() * count);
        return {
          name: `cut block ${block}, paste after block ${target}`,
          run: () => {
            const first = this.textPositions(block)[0];
            if (first === undefined || block + 1 >= this.state.doc.childCount) return;
            const next = this.textPositions(block + 1)[0];
            if (next === undefined) return;
            this.parts.move(this.state.doc, first, next);
            this.select(first, next);
            this.clipboardEvent('cut');
            const index = Math.min(target, this.state.doc.childCount - 1);
            const end = this.textPositions(index).pop();
            if (end === undefined) return;
            this.touch(end);
            this.select(end);
            this.press('Enter');
            this.clipboardEvent('paste');
          },
        };
      }
      case 'drag': {
        const [a, b] = range();
        const target = at(this.textPositions());
        return {
          name: `select ${a}-${b}, drag to ${target}`,
          run: () => {
            if (a === null || a === b) return;
            this.parts.move(this.state.doc, a, b);
            this.touch(target);
            this.select(a, b);
            this.dragTo(target);
          },
        };
      }
      case 'complete': {
        const pos = at(this.textPositions(block));
        const [typed, method, args] = pick([
          [' [[No', 'completeWikiLink', (from) => ['Note', 'Note', from]],
          [' [to](ot', 'completeLink', (from) => ['other.md', from, 'other']],
          [' [](ht', 'completeLink', (from) => ['https://e.com/c', from, 'https://e.com/c']],
          [' ![](pi', 'completeLinkEmbed', (from) => ['pic.png', from]],
          [' ![[pi', 'completeWikiEmbed', (from) => ['pic.png', '', from]],
        ]);
        return {
          name: `type ${JSON.stringify(typed)} at ${pos}, ${method}`,
          run: () => {
            if (pos === null) return;
            this.touch(pos);
            this.select(pos);
            this.page.messages.splice(0);
            this.type(typed);
            const started = this.page.events('linkAutocomplete').pop();
            if (started) this.call(method, ...args(started.from));
          },
        };
      }
      case 'insert': {
        const pos = at(this.textPositions(block));
        const [method, ...args] = pick(INSERTS);
        return { name: `${method}(${args.join(', ')}) at ${pos}`, run: () => pos !== null && (this.inserting(method, pos), this.select(pos), this.call(method, ...args)) };
      }
      case 'kind': {
        // A caret, or a selection over a few blocks.
        const a = at(this.textPositions(block));
        const b = a === null || random() < 0.6 ? a : at(this.textPositions(Math.min(count - 1, block + 1 + Math.floor(random() * 2))));
        const [method, ...args] = pick(KINDS);
        return {
          name: `select ${a}-${b}, ${method}(${args.join(', ')})`,
          run: () => {
            if (a === null || b === null) return;
            this.reshape(Math.min(a, b), Math.max(a, b));
            this.select(Math.min(a, b), Math.max(a, b));
            this.call(method, ...args);
          },
        };
      }
      case 'tab': {
        const items = [];
        doc.descendants((node, pos) => {
          if (node.type.name === 'list_item') items.push(pos + 2);
          return true;
        });
        const pos = random() < 0.7 ? at(items) : at(this.textPositions(block));
        const shift = random() < 0.4;
        return {
          name: `${shift ? 'Shift+' : ''}Tab at ${pos}`,
          run: () => {
            if (pos === null) return;
            // In code Tab types a tab, in a table's last cell it adds a row; in a list it moves the item.
            const $pos = this.state.doc.resolve(pos);
            const inTable = [...Array($pos.depth + 1).keys()].some((d) => $pos.node(d).type.spec.tableRole);
            if ($pos.parent.type.spec.code || inTable) this.touch(pos);
            else if (shift) this.lifting(pos);
            else this.moving(pos);
            this.select(pos);
            this.press('Tab', { shiftKey: shift });
          },
        };
      }
      case 'newBlock': {
        // Return, and what the line it leaves is made: a block put in from Insert, or another kind.
        const pos = random() < 0.5 ? at(items()) : at(this.textPositions(block));
        const [method, ...args] = pick([...INSERTS.filter(([name]) => name !== 'insertLink'), ...KINDS]);
        return {
          name: `Return at ${pos}, ${method}(${args.join(', ')})`,
          run: () => pos !== null && (this.inserting(method, pos), this.moving(pos, true), this.returning(pos), this.select(pos), this.press('Enter'), this.call(method, ...args)),
        };
      }
      case 'subItem': {
        // A new item indented under the one before it, a word typed in it, and as often as not taken back.
        const pos = at(items(true));
        const undos = Math.floor(random() * 3);
        return {
          name: `Return at ${pos}, Tab, type "sub"${', Undo'.repeat(undos)}`,
          run: () => {
            if (pos === null) return;
            this.touch(pos);
            this.moving(pos, true);
            this.select(pos);
            this.press('Enter');
            this.press('Tab');
            this.type('sub');
            for (let k = 0; k < undos; k++) this.call('undo');
          },
        };
      }
      case 'everything': {
        // One command over the whole note: one transaction of as many steps as it has blocks.
        const [what, act] = pick([
          ['Delete', () => (this.touch(0, this.state.doc.content.size), this.press('Delete'))],
          ['Bold', () => (this.marking('bold', 0, this.state.doc.content.size), this.call('applyFormat', 'bold'))],
          ['Bullet List', () => (this.reshape(0, this.state.doc.content.size), this.call('toggleList', 'bullet_list'))],
          ['Blockquote', () => (this.reshape(0, this.state.doc.content.size), this.call('toggleBlockquote'))],
        ]);
        return { name: `Ctrl+A, ${what}`, run: () => (this.press('a', { ctrlKey: true }), act()) };
      }
      case 'undo':
        return { name: 'Undo', run: () => this.call('undo') };
      default:
        return { name: 'Redo', run: () => this.call('redo') };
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
    const shown = this.state.doc;
    const whole = readWhole(this.doc, text);
    return readBackFault(shown, this.doc.parse(text).doc, text, whole) ?? this.parts?.check(shown, text, whole) ?? null;
  }

  // Loads `text` as the note, read whole.
  async load(text) {
    this.parts = null;
    this.page.call('setMarkdown', text, '/tmp/property.md', null);
    // A long document is read in pieces: the steps start once it is all in,
    // however long a busy machine takes.
    await waitFor(() => !this.doc.loading, Infinity);
    this.clipboard.clear();
    this.parts = new UntouchedParts(this.doc, text);
  }

  // Runs `steps` random steps on a document from `seed`: null, or
  // { seed, document, steps, fault } for the first step after which the
  // written note is wrong. With `onFault`, each such failure is handed to
  // it instead and the steps go on from the note as written then, read
  // afresh (as when it is saved and opened again), and the run answers null.
  async run(seed, documents, steps, onFault = null) {
    const random = generator(seed);
    const document = documents[Math.floor(random() * documents.length)];
    await this.load(document.text);
    const done = [];
    for (let k = 0; k < steps; k++) {
      const step = this.step(random);
      done.push(step.name);
      let fault;
      try {
        step.run();
        this.settleTyping();
        fault = this.check();
      } catch (error) {
        fault = `the step threw: ${error.stack}`;
      }
      if (!fault) continue;
      const failure = { seed, document: document.name, steps: done.slice(), fault };
      if (!onFault) return failure;
      onFault(failure);
      await this.load(this.page.call('getMarkdown'));
    }
    return null;
  }
}

export function describeFailure(failure) {
  return `seed ${failure.seed} on ${failure.document}, steps:\n  ${failure.steps.join('\n  ')}\n${failure.fault}`;
}

// The tests of `seeds` seeds from `first` on, `steps` steps each, on a page
// of their own: each seed a test that names its document and steps when it
// fails.
export function propertyTests({ first, seeds, steps }) {
  let page;
  let run;
  let documents;
  before(async () => {
    page = await openPage();
    run = new PropertyRun(page);
    documents = propertyDocuments();
  });
  after(() => page.close());
  for (let seed = first; seed < first + seeds; seed++) {
    test(`seed ${seed}, ${steps} steps: what is written reads back as what is shown, what no step touched as it was`, async () => {
      assert.ok(documents.length > 50, `${documents.length} documents`);
      const failure = await run.run(seed, documents, steps);
      if (failure) assert.fail(describeFailure(failure));
    });
  }
}
