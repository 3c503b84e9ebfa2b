// Raw HTML from a document is shown only after DOMPurify has removed scripts,
// event handlers, javascript: URLs and anything else that could run code.
import DOMPurify from 'dompurify';

const MEDIA_URI = /^(?:(?:https?|mailto|tessaryn-media|data):|[^a-z]|[a-z+.-]+(?:[^a-z+.\-:]|$))/i;

let purifier = null;
function instance() {
  if (!purifier) purifier = DOMPurify(window);
  return purifier;
}

// Returns a DocumentFragment safe to insert into the page.
export function sanitizedFragment(html) {
  return instance().sanitize(String(html ?? ''), {
    RETURN_DOM_FRAGMENT: true,
    FORBID_TAGS: ['style', 'form', 'input', 'button', 'textarea', 'select', 'iframe', 'object', 'embed', 'link', 'meta', 'base'],
    FORBID_ATTR: ['style'],
    ALLOWED_URI_REGEXP: MEDIA_URI,
  });
}

export function sanitizedHTML(html) {
  return instance().sanitize(String(html ?? ''), {
    FORBID_TAGS: ['style', 'form', 'input', 'button', 'textarea', 'select', 'iframe', 'object', 'embed', 'link', 'meta', 'base'],
    FORBID_ATTR: ['style'],
    ALLOWED_URI_REGEXP: MEDIA_URI,
  });
}

// True when raw HTML is one complete element (or a void element), which can
// be shown rendered; a lone opening or closing tag cannot.
export function isWholeElement(value) {
  return /^\s*<([a-z][a-z0-9-]*)\b[^>]*>[\s\S]*<\/\1\s*>\s*$/i.test(value) || /^\s*<(img|br|hr)\b[^>]*\/?>\s*$/i.test(value);
}
