// Render-equivalence checks for edited documents: renders Markdown with
// commonmark.js and with micromark in the page's dialect (GFM, math, front
// matter), and edits every top-level block of a document in the page to see
// whether the rest still means the same.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import * as commonmark from 'commonmark';
import spec from 'commonmark-spec';
import { micromark } from 'micromark';
import { gfm, gfmHtml } from 'micromark-extension-gfm';
import { math, mathHtml } from 'micromark-extension-math';
import { frontmatter, frontmatterHtml } from 'micromark-extension-frontmatter';

export function commonmarkHtml(markdown) {
  return new commonmark.HtmlRenderer().render(new commonmark.Parser().parse(markdown));
}

export function dialectHtml(markdown) {
  return micromark(markdown, {
    allowDangerousHtml: true,
    allowDangerousProtocol: true,
    extensions: [frontmatter(), gfm(), math()],
    htmlExtensions: [frontmatterHtml(), gfmHtml(), mathHtml({ throwOnError: false })],
  });
}

// Names the renderers under which `a` and `b` differ ([] when they agree).
// `clean` maps each rendering before the comparison.
export function renderingDifferences(a, b, clean = (html) => html) {
  const out = [];
  if (clean(commonmarkHtml(a)) !== clean(commonmarkHtml(b))) out.push('commonmark');
  if (clean(dialectHtml(a)) !== clean(dialectHtml(b))) out.push('dialect');
  return out;
}

// The CommonMark spec examples plus the real-world-like documents of the
// fixtures folder (each also once with CRLF line endings).
export function corpus() {
  const docs = spec.tests.map((t) => ({ name: `spec example ${t.number}`, text: t.markdown.replace(/→/g, '\t') }));
  const folder = new URL('../fixtures/documents/', import.meta.url);
  for (const file of readdirSync(folder).sort()) {
    const text = readFileSync(new URL(file, folder), 'utf8');
    docs.push({ name: file, text }, { name: `${file} (CRLF)`, text: text.replace(/\n/g, '\r\n') });
  }
  docs.push({ name: 'corpus.md', text: readFileSync(new URL('../fixtures/corpus.md', import.meta.url), 'utf8') });
  return docs;
}

// Letters that appear in no corpus text; inserted as the edit and removed
// from the rendering before comparing.
export const MARK = 'QZXJ';

// The first text node inside top-level block `index`, as a document range.
function firstText(doc, index) {
  let pos = 0;
  for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
  let found = null;
  doc.child(index).descendants((node, p) => {
    if (found) return false;
    if (node.isText) found = { pos: pos + 1 + p, text: node.text };
    return !found;
  });
  return found;
}

// The source range [start, next) of each top-level node as loaded: the
// block's own text and the separator after it.
function blockRanges(sources) {
  const ranges = [];
  let offset = sources.prefix.length;
  for (const record of sources.records) {
    if (record.index === 0) {
      const start = offset;
      offset += record.group.text.length + record.group.tail.length;
      for (let k = 0; k < record.group.size; k++) ranges.push({ start, next: offset });
    }
  }
  return ranges;
}

// Whether a rendering of the original means the same under commonmark.js
// and the page's dialect, i.e. the document uses nothing beyond CommonMark;
// only then can commonmark.js judge a rewrite.
export function commonmarkApplies(text) {
  return commonmarkHtml(text) === dialectHtml(text);
}

// Loads `text`, then edits each top-level block that holds text once (typing
// MARK in the middle of its first text run, undone by reloading). Returns one
// result per edited block: the renderers under which the document no longer
// renders the same apart from the mark, whether every byte outside the mark
// is kept, and whether the text of every other block is.
export function editEachBlock(page, text) {
  const results = [];
  const checkCommonmark = commonmarkApplies(text);
  page.call('setMarkdown', text, '/tmp/doc.md', null);
  const ranges = blockRanges(page.win.Markloom.controller.doc.sources);
  const count = page.win.Markloom.controller.doc.view.state.doc.childCount;
  for (let i = 0; i < count; i++) {
    if (i > 0) page.call('setMarkdown', text, '/tmp/doc.md', null);
    const view = page.win.Markloom.controller.doc.view;
    const target = firstText(view.state.doc, i);
    if (!target) continue;
    const at = target.pos + Math.floor(target.text.length / 2);
    view.dispatch(view.state.tr.insertText(MARK, at));
    let out;
    try {
      out = page.call('getMarkdown');
    } catch (e) {
      out = null;
    }
    const block = view.state.doc.child(i).type.name;
    if (typeof out !== 'string') {
      results.push({ block, index: i, out, differences: ['error'], kept: false, othersKept: false });
      continue;
    }
    const clean = (html) => html.split(MARK).join('');
    const differences = renderingDifferences(text, out, clean).filter((r) => r !== 'commonmark' || checkCommonmark);
    const { start, next } = ranges[i];
    const othersKept = out.startsWith(text.slice(0, start)) && out.endsWith(text.slice(next));
    results.push({ block, index: i, out, differences, kept: out.split(MARK).join('') === text, othersKept });
  }
  return results;
}

// READMEs and changelogs of the packages the page is built from, as their
// authors wrote them: those with link reference definitions, and every
// changelog (a package's copy inside another's folder left out).
export function packageDocuments(limit = 60000) {
  const root = new URL('../../node_modules/', import.meta.url);
  const found = [];
  const visit = (url, depth) => {
    for (const name of readdirSync(url).sort()) {
      const entry = new URL(`${name}/`, url);
      if (name === 'node_modules' || name.startsWith('.')) continue;
      let stat;
      try {
        stat = statSync(entry);
      } catch {
        continue;
      }
      if (stat.isDirectory() && depth < 1 && name.startsWith('@')) visit(entry, depth + 1);
      else if (stat.isDirectory()) {
        for (const file of readdirSync(entry)) {
          if (!/^(readme|changelog|history)\.md$/i.test(file)) continue;
          const text = readFileSync(new URL(file, entry), 'utf8');
          if (text.length <= limit && (/^changelog|^history/i.test(file) || /^ {0,3}\[[^\]]+\]: /m.test(text))) found.push({ name: `${name}/${file}`, text });
        }
      }
    }
  };
  visit(root, 0);
  return found;
}

// The place in the source of every top-level block: its text [start, end) and
// the start of what follows it (`next`), with the separator and anything not
// shown (definitions) between.
function placesOf(sources) {
  const places = [];
  let offset = sources.prefix.length;
  for (const record of sources.records) {
    if (record.index !== 0) continue;
    const start = offset;
    const end = start + record.group.text.length;
    offset = end + record.group.tail.length;
    for (let k = 0; k < record.group.size; k++) places.push({ start, end, next: offset, single: record.group.size === 1, tail: record.group.tail });
  }
  return places;
}

const hasBlankLine = (separator) => /\n[ \t]*\r?\n/.test(separator);

// Each way a list of blocks changes, made with the editor's own commands and
// keys on top-level paragraphs of `text`, with the file it must give: the
// source with only the edit made, byte for byte. `pick(paragraphs)` chooses
// the paragraphs to edit. Returns [{ change, at, out, expected, shown }]
// (`shown`: the document on screen after the change).
export function changeBlockLists(page, text, pick = (all) => all) {
  const results = [];
  const editor = () => page.win.Markloom.controller.doc;
  const view = () => editor().view;
  const load = () => page.call('setMarkdown', text, '/tmp/doc.md', null);
  const press = (key) => view().someProp('handleKeyDown', (f) => f(view(), new page.win.KeyboardEvent('keydown', { key, bubbles: true })));
  const type = (typed) => view().dispatch(view().state.tr.insertText(typed));
  const posOf = (index) => {
    let pos = 0;
    for (let k = 0; k < index; k++) pos += view().state.doc.child(k).nodeSize;
    return pos;
  };
  const endOf = (index) => posOf(index) + view().state.doc.child(index).nodeSize - 1;
  // Plain text typed at the end of a block, whatever marks end it.
  const append = (index, typed) => view().dispatch(view().state.tr.insert(endOf(index), view().state.schema.text(typed)));
  load();
  const doc = view().state.doc;
  const places = placesOf(editor().sources);
  if (places.length !== doc.childCount) return results;
  const eol = text.includes('\r\n') ? '\r\n' : '\n';
  // Paragraphs of a group of their own that start at their line's start,
  // set apart from the blocks around them by blank lines.
  const paragraphs = [];
  doc.forEach((node, _pos, i) => {
    const place = places[i];
    // (Not a block of HTML, which would take in a paragraph joined to it.)
    if (node.type.name !== 'paragraph' || !node.content.size || !place.single || /^[ \t<]/.test(text.slice(place.start))) return;
    if (!hasBlankLine(place.tail) || (i > 0 && !hasBlankLine(places[i - 1].tail))) return;
    paragraphs.push(i);
  });
  const run = (change, at, expected, steps) => {
    load();
    steps();
    results.push({ change, at, out: page.call('getMarkdown'), expected, shown: view().state.doc });
  };
  const textEnd = (i) => places[i].start + text.slice(places[i].start, places[i].end).trimEnd().length;
  const withEdit = (i, source = text) => source.slice(0, textEnd(i)) + ' More' + source.slice(textEnd(i));
  const chosen = pick(paragraphs);
  for (const i of chosen) {
    run('edit', i, withEdit(i), () => append(i, ' More'));
    const next = places[i].next;
    if (i + 1 < doc.childCount) {
      const inserted = `Middle para.${eol}${eol}`;
      run('insert', i, text.slice(0, next) + inserted + text.slice(next), () => {
        editor().selectRange(endOf(i));
        press('Enter');
        type('Middle para.');
      });
      // The block after the new one edited first, as in a README whose last paragraph
      // is written on before one is put in above it.
      const after = paragraphs.find((k) => k > i);
      if (after !== undefined) {
        const edited = withEdit(after);
        run('edit, then insert', i, edited.slice(0, next) + inserted + edited.slice(next), () => {
          append(after, ' More');
          editor().selectRange(endOf(i));
          press('Enter');
          type('Middle para.');
        });
      }
      if (i > 0) {
        const removed = places[i].tail.trim() ? places[i].tail.replace(/^\s+/, '') : '';
        run('delete', i, text.slice(0, places[i].start) + removed + text.slice(next), () => {
          view().dispatch(view().state.tr.delete(posOf(i), posOf(i + 1)));
        });
      }
    }
    // Split at a space between words of plain text, where the block's text starts.
    const first = doc.child(i).firstChild;
    const space = first.isText && !first.marks.length ? first.text.indexOf(' ', 1) : -1;
    if (space > 0 && space < first.text.length - 1 && text.slice(places[i].start, places[i].start + space) === first.text.slice(0, space)) {
      const at = places[i].start + space;
      run('split', i, text.slice(0, at) + eol + eol + text.slice(at + 1), () => {
        editor().selectRange(posOf(i) + 1 + space, posOf(i) + 2 + space);
        press('Enter');
      });
    }
    // Joined with the paragraph before it (Backspace at its start).
    if (i > 0 && paragraphs.includes(i - 1) && !places[i - 1].tail.trim()) {
      run('join', i, text.slice(0, textEnd(i - 1)) + text.slice(places[i].start), () => {
        editor().selectRange(posOf(i) + 1);
        press('Backspace');
      });
    }
  }
  return results;
}
