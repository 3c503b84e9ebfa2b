// Renders the document as one standalone HTML document for export (HTML
// file, PDF, rich text). Local media keep tessaryn-media URLs so the export
// service can inline them; math is typeset with KaTeX (class "katex") or,
// for rich text, written as its TeX source.
import { DOMSerializer } from '@milkdown/kit/prose/model';
import { mediaURL, mediaKindOf, splitAlt } from './media.js';
import { mediaSources } from './media-sources.js';
import { sanitizedFragment, isWholeElement } from './sanitize.js';

export function escapeHTML(text) {
  return String(text ?? '').replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}


function finishBody(body, { filePath, mathAsSource }) {
  const doc = body.ownerDocument;
  for (const el of [...body.querySelectorAll('[data-type="math_inline"], [data-type="math_block"]')]) {
    if (!mathAsSource) continue;
    const block = el.dataset.type === 'math_block';
    const code = doc.createElement(block ? 'pre' : 'code');
    code.className = 'math-source';
    code.textContent = block ? `$$\n${el.dataset.value}\n$$` : `$${el.dataset.value}$`;
    el.replaceWith(code);
  }
  for (const el of [...body.querySelectorAll('span[data-type="html"]')]) {
    const value = el.dataset.value ?? el.textContent;
    if (isWholeElement(value)) el.replaceWith(sanitizedFragment(value));
    else el.remove(); // a lone opening or closing tag has no meaning on its own
  }
  // Media as the editor shows them: the display address native code gave
  // (else the one beside the document), a standard embed's width taken
  // from its alternative text, a video source as a video.
  const address = (src, wiki) => mediaSources.cached(src, wiki) || mediaURL(src, filePath);
  for (const el of [...body.querySelectorAll('img[src], video[src], source[src]')]) {
    const src = el.getAttribute('src');
    const wiki = el.dataset.type === 'wiki_embed';
    el.setAttribute('src', address(src, wiki));
    if (wiki || el.tagName !== 'IMG') continue;
    const { text, width } = splitAlt(el.getAttribute('alt'));
    el.setAttribute('alt', text);
    if (width !== null) el.setAttribute('width', String(width));
    if (mediaKindOf(src) === 'video') {
      const video = doc.createElement('video');
      for (const name of ['src', 'width', 'title']) if (el.hasAttribute(name)) video.setAttribute(name, el.getAttribute(name));
      video.setAttribute('controls', '');
      el.replaceWith(video);
    }
  }
  for (const el of body.querySelectorAll('video[poster]')) {
    el.setAttribute('poster', mediaURL(el.getAttribute('poster'), filePath));
  }
  for (const el of body.querySelectorAll('[contenteditable]')) el.removeAttribute('contenteditable');
  // The editor keeps code out of spell checking; a document read elsewhere has none.
  for (const el of body.querySelectorAll('pre[spellcheck], code[spellcheck]')) el.removeAttribute('spellcheck');
}

export function exportHTML(pmDoc, schema, { stylesheet = '', title = '', mathAsSource = false, filePath = '' } = {}) {
  const container = document.createElement('article');
  container.className = 'markloom-export markloom-editor';
  container.appendChild(DOMSerializer.fromSchema(schema).serializeFragment(pmDoc.content, { document }));
  finishBody(container, { filePath, mathAsSource: Boolean(mathAsSource) });
  const css = String(stylesheet ?? '').replace(/<\/(style)/gi, '<\\/$1');
  return [
    '<!DOCTYPE html>',
    '<html>',
    '<head>',
    '<meta charset="utf-8">',
    `<title>${escapeHTML(title)}</title>`,
    `<style>${css}</style>`,
    '</head>',
    '<body>',
    '<main class="markloom-root">',
    container.outerHTML,
    '</main>',
    '</body>',
    '</html>',
    '',
  ].join('\n');
}
