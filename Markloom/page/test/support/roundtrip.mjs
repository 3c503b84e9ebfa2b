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

// Loads `text`, then edits each top-level block that holds text once (typing
// MARK in the middle of its first text run, undone by reloading). Returns one
// result per edited block: whether the whole document renders the same apart
// from the mark, and whether every byte outside the mark is kept.
export function editEachBlock(page, text) {
  const results = [];
  page.call('setMarkdown', text, '/tmp/doc.md', null);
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
      results.push({ block, index: i, out, differences: ['error'], kept: false });
      continue;
    }
    const differences = renderingDifferences(text, out, (html) => html.split(MARK).join(''));
    results.push({ block, index: i, out, differences, kept: out.split(MARK).join('') === text });
  }
  return results;
}
