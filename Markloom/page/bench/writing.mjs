// npm run bench -- writing: everyday edits, each made once in every README
// and changelog the page tests use, with the editor's own commands, keys and
// clipboard events: the last paragraph deleted, a word beside a reference
// made bold, a paragraph's first and last words changed and one put in
// before it, a word in one item of a list made bold, Shift+Enter in a paragraph with a
// link, and a paragraph moved by cut and paste. For each it prints how many
// files then read back otherwise than the screen shows them, and how many
// lines the user did not edit were moved or written anew (non-blank lines of
// the file outside the edited block: still there but elsewhere, or gone),
// and how many lines of the edited block changed that the edit was not on.
import { openPage, waitFor } from '../test/support/page.mjs';
import { PropertyRun, propertyDocuments } from '../test/support/property.mjs';
import { diffSequences } from '../src/markdown/diff.js';

const page = await openPage();
const run = new PropertyRun(page);
const doc = () => run.doc;
const view = () => run.view;

// The top-level blocks as loaded: node, the source lines they take and their text.
function blocksOf(text) {
  const { sources } = doc();
  const out = [];
  let offset = sources.prefix.length;
  for (const record of sources.records) {
    if (record.index !== 0) continue;
    const start = offset;
    offset += record.group.text.length + record.group.tail.length;
    out.push({ record, firstLine: lineAt(text, start), lastLine: lineAt(text, start + record.group.text.length) });
  }
  return out;
}

const lineAt = (text, offset) => text.slice(0, offset).split('\n').length - 1;

function posOf(index) {
  let pos = 0;
  for (let k = 0; k < index; k++) pos += view().state.doc.child(k).nodeSize;
  return pos;
}

// The first plain word of at least three letters in a textblock at `pos`, as a range.
function word(pos, last = false) {
  const block = view().state.doc.nodeAt(pos);
  let found = null;
  block.forEach((child, offset) => {
    if (!child.isText || child.marks.length || (found && !last)) return;
    for (const m of child.text.matchAll(/[A-Za-z]{3,}/g)) {
      found = { from: pos + 1 + offset + m.index, to: pos + 1 + offset + m.index + m[0].length };
      if (!last) break;
    }
  });
  return found;
}

const textOf = (range) => view().state.doc.textBetween(range.from, range.to);

const paragraphs = () => {
  const out = [];
  view().state.doc.forEach((node, _pos, i) => {
    if (node.type.name === 'paragraph' && node.content.size) out.push(i);
  });
  return out;
};

const hasReference = (i, blocks) => /\]\[|\]\s*$|\[[^\]]+\](?!\()/.test(blocks[i]?.record.group.text ?? '');

// Each edit: the top-level blocks it edits (their lines are not counted), or
// { moved } the blocks it moves (their lines count only when gone), or null
// where the document has nothing to make it on.
const EDITS = {
  'last paragraph deleted': () => {
    const i = paragraphs().pop();
    if (i === undefined || i === 0) return null;
    view().dispatch(view().state.tr.delete(posOf(i), posOf(i + 1)));
    return { edited: [i], deleted: true };
  },
  'a word beside a reference made bold': (blocks) => {
    const i = paragraphs().find((k) => hasReference(k, blocks) && word(posOf(k)));
    if (i === undefined) return null;
    const range = word(posOf(i), true);
    doc().selectRange(range.from, range.to);
    page.call('applyFormat', 'bold');
    return { edited: [i], words: [textOf(range)] };
  },
  'first and last word changed, a paragraph put in before': () => {
    const i = paragraphs().filter((k) => k > 0 && view().state.doc.child(k - 1).isTextblock && word(posOf(k)) && word(posOf(k), true)).pop();
    if (i === undefined) return null;
    const last = word(posOf(i), true);
    const words = [textOf(last)];
    view().dispatch(view().state.tr.insertText('Ending', last.from, last.to));
    const first = word(posOf(i));
    words.push(textOf(first));
    view().dispatch(view().state.tr.insertText('Starting', first.from, first.to));
    doc().selectRange(posOf(i) - 1);
    run.press('Enter');
    run.type('Middle para.');
    return { edited: [i], words };
  },
  'a word in one list item made bold': () => {
    let range = null;
    let index = null;
    view().state.doc.forEach((node, pos, i) => {
      if (range || !/_list$/.test(node.type.name) || node.childCount < 2) return;
      const item = node.child(1);
      const at = pos + 1 + node.child(0).nodeSize + 1;
      if (!item.firstChild?.isTextblock) return;
      range = word(at);
      index = i;
    });
    if (!range) return null;
    doc().selectRange(range.from, range.to);
    page.call('applyFormat', 'bold');
    return { edited: [index], words: [textOf(range)] };
  },
  'Shift+Enter in a paragraph with a link': () => {
    const i = paragraphs().find((k) => /\]/.test(doc().sources.records.find((r) => r.node === view().state.doc.child(k))?.group.text ?? '') && word(posOf(k)));
    if (i === undefined) return null;
    const range = word(posOf(i));
    doc().selectRange(range.to);
    run.press('Enter', { shiftKey: true });
    return { edited: [i], words: [textOf(range)] };
  },
  'a paragraph moved by cut and paste': () => {
    const all = paragraphs();
    const i = all.find((k) => k + 1 < view().state.doc.childCount && view().state.doc.child(k + 1).isTextblock);
    if (i === undefined || all[all.length - 1] === i) return null;
    doc().selectRange(posOf(i) + 1, posOf(i + 1) + 1);
    run.clipboardEvent('cut');
    const end = view().state.doc.content.size - 1;
    doc().selectRange(end);
    run.press('Enter');
    run.clipboardEvent('paste');
    return { moved: [i] };
  },
};

const results = {};
for (const { text } of propertyDocuments()) {
  for (const [name, edit] of Object.entries(EDITS)) {
    page.call('setMarkdown', text, '/tmp/writing.md', null);
    await waitFor(() => !doc().loading, 20000);
    const blocks = blocksOf(text);
    const edited = edit(blocks);
    if (!edited) continue;
    const result = (results[name] ??= { documents: 0, different: 0, moved: 0, rewritten: 0, inBlock: 0 });
    result.documents++;
    const fault = run.check();
    if (fault?.startsWith('read again')) {
      result.different++;
      if (process.env.MARKLOOM_BENCH_DEBUG) console.error(`${name}: ${fault.slice(0, 600)}`);
    }
    const out = page.call('getMarkdown');
    const before = text.split('\n');
    const after = out.split('\n');
    const lines = (list) => new Set((list ?? []).flatMap((i) => Array.from({ length: blocks[i].lastLine - blocks[i].firstLine + 1 }, (_, k) => blocks[i].firstLine + k)));
    const skip = lines(Array.isArray(edited) ? edited : edited.edited);
    const moved = lines(edited.moved);
    // Lines of the edited block that change though the edit is not on them.
    const kept = new Set(out.split('\n'));
    for (const l of skip) {
      if (edited.deleted || !before[l].trim() || kept.has(before[l]) || (edited.words ?? []).some((w) => before[l].includes(w))) continue;
      result.inBlock++;
      if (process.env.MARKLOOM_BENCH_DEBUG) console.error(`${name}: block line ${JSON.stringify(before[l])} written anew`);
    }
    const hunks = diffSequences(before, after, (a, b) => a === b, 100000) ?? [];
    const added = new Map();
    for (const h of hunks) for (let l = h.bStart; l < h.bEnd; l++) added.set(after[l], (added.get(after[l]) ?? 0) + 1);
    for (const h of hunks) {
      for (let l = h.aStart; l < h.aEnd; l++) {
        if (skip.has(l) || !before[l].trim()) continue;
        if (added.get(before[l])) {
          added.set(before[l], added.get(before[l]) - 1);
          if (!moved.has(l)) result.moved++;
        } else {
          result.rewritten++;
          if (process.env.MARKLOOM_BENCH_DEBUG) console.error(`${name}: line ${l} ${JSON.stringify(before[l])} gone`);
        }
      }
    }
  }
}
page.close();
const key = (name) => name.replace(/[^a-z]+/gi, '_').replace(/_$/, '').toLowerCase();
for (const [name, r] of Object.entries(results)) {
  console.log(`writing_${key(name)}_documents: ${r.documents} files`);
  console.log(`writing_${key(name)}_read_back_otherwise: ${r.different} files`);
  console.log(`writing_${key(name)}_lines_moved: ${r.moved} lines`);
  console.log(`writing_${key(name)}_lines_rewritten: ${r.rewritten} lines`);
  console.log(`writing_${key(name)}_edited_block_lines_rewritten: ${r.inBlock} lines`);
}
process.exit(0);
