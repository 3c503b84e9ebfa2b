// Render-equivalence checks for edited documents: renders Markdown with
// commonmark.js and with micromark in the page's dialect (GFM, math, front
// matter), and edits every top-level block of a document in the page to see
// whether the rest still means the same.
import { readFileSync, readdirSync } from 'node:fs';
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
