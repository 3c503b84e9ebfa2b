// Where raw HTML in a paragraph's text is read as a block of HTML of its own
// rather than as HTML inside the text.
import { htmlBlockNames, htmlRawNames } from 'micromark-util-html-tag-name';

// Whether a line opens a block of HTML that can interrupt a paragraph (any
// kind but a lone tag of another name).
export function opensHtmlBlock(line) {
  const text = line.replace(/^[ \t]{0,3}/, '');
  if (/^<(?:!--|\?|![A-Za-z]|!\[CDATA\[)/.test(text)) return true;
  const tag = /^<(\/?)([A-Za-z][A-Za-z0-9-]*)(?=[\s/>]|$)/.exec(text);
  if (!tag) return false;
  const name = tag[2].toLowerCase();
  return htmlBlockNames.includes(name) || (!tag[1] && htmlRawNames.includes(name));
}

const ATTRIBUTE = /\s+[A-Za-z_:][\w.:-]*(?:\s*=\s*(?:[^\s"'=<>`]+|'[^']*'|"[^"]*"))?/.source;
const LONE_TAG = new RegExp(`^ {0,3}(?:<[A-Za-z][A-Za-z0-9-]*(?:${ATTRIBUTE})*\\s*/?>|</[A-Za-z][A-Za-z0-9-]*\\s*>)[ \\t]*$`);

// Whether raw HTML `value` that starts a paragraph is read as a block of
// HTML: it opens one, or its first line is a whole tag and nothing else.
export function readsAsHtmlBlock(value) {
  const first = value.split(/\r\n|\n|\r/, 1)[0];
  return opensHtmlBlock(first) || LONE_TAG.test(first);
}
