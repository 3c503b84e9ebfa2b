// What a note written and read again must be: the document the screen
// showed, less only what the screen derives from the rest or what Markdown
// cannot hold. Whether each list is loose is what CommonMark makes of the
// text, as commonmark.js reads it: the page's reader must read it so too.
import * as commonmark from 'commonmark';

// The marker a span is spelled with ("*" or "_"): the writer takes the other
// where one could not open or close, and the screen shows both alike.
function unspelled(mark) {
  if (!mark.attrs || !('marker' in mark.attrs)) return mark;
  const { marker: _marker, ...attrs } = mark.attrs;
  return Object.keys(attrs).length ? { ...mark, attrs } : { type: mark.type };
}

// Brackets still being typed after Insert > Wikilink (text with the mark
// "wiki_typing") are what they write: a wiki link once they hold a name,
// else their text.
const TYPED_NAME = /^\[\[([^[\]|\r\n\ufffc]+)(?:\|([^[\]\r\n\ufffc]+))?\]\]$/;
function settledTyping(json) {
  if (!json.marks?.some((mark) => mark.type === 'wiki_typing')) return json;
  const marks = json.marks.filter((mark) => mark.type !== 'wiki_typing');
  const named = TYPED_NAME.exec(json.text);
  const out = named ? { type: 'wiki_link', attrs: { target: named[1], alias: named[2] ?? '' } } : { type: 'text', text: json.text };
  if (marks.length) out.marks = marks;
  return out;
}

// A node as JSON in the form it must read back as. Left out: a heading's id
// (made from its text) and a list item's label and list type (made from its
// place in its list and the list's kind); the spread of an item of one
// block, and of any item of a tight list (the blank lines that make an item
// loose stand between its blocks, and in a tight list the items the editor
// makes, loose by default, are written tight, as the list is; a tight item
// of two paragraphs in a row is no Markdown at all); empty paragraphs (a
// blank line is no paragraph), and white space and hard line breaks at the
// end of a block's text (Markdown takes them for no text); a soft line break,
// with or without marks, and a line ending in a paragraph's text are one
// thing (the screen shows both as a new line).
export function shownAs(source, tightList = false) {
  const json = settledTyping(source);
  const out = { type: json.type };
  if (json.attrs) {
    const attrs = { ...json.attrs };
    delete attrs.id;
    if (json.type === 'list_item') {
      delete attrs.label;
      delete attrs.listType;
      if (tightList || (json.content ?? []).filter(isWritten).length < 2) delete attrs.spread;
    }
    out.attrs = attrs;
  }
  if (json.marks && !(json.type === 'hardbreak' && json.attrs?.isInline)) out.marks = json.marks.map(unspelled);
  if (json.text !== undefined) out.text = json.text;
  if (!json.content) return out;
  const textblock = json.type === 'paragraph' || json.type === 'heading';
  let content = [];
  const tight = (json.type === 'bullet_list' || json.type === 'ordered_list') && !json.attrs?.spread;
  for (const child of json.content.map((c) => shownAs(c, tight))) {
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
  while (textblock && (content[content.length - 1]?.text !== undefined || isHardBreak(content[content.length - 1]))) {
    const last = content[content.length - 1];
    const text = last.text?.replace(/[ \t\r\n]+$/, '');
    content = text ? [...content.slice(0, -1), { ...last, text }] : content.slice(0, -1);
    if (text) break;
  }
  if (!textblock && json.type !== 'code_block') content = content.filter(isWritten);
  if (content.length) out.content = content;
  return out;
}

const isHardBreak = (json) => json?.type === 'hardbreak' && !json.attrs?.isInline;
const isWritten = (json) => !(json.type === 'paragraph' && !json.content?.length);

// `text` read whole by the page's reader (`editor`, the page's editor), with
// the mdast each block node was read from: { doc, origins }.
export function readWhole(editor, text) {
  const origins = new Map();
  const { doc } = editor.rewriter.read(text, origins);
  return { doc, origins };
}

const isList = (node) => node.type.name === 'bullet_list' || node.type.name === 'ordered_list';

// What differs between two documents as JSON (`got` for `want`), or null.
function difference(got, want, what) {
  if (want === got) return null;
  let d = 0;
  while (want[d] === got[d]) d++;
  return `${what}: ${got.slice(Math.max(0, d - 80), d + 80)}\nfor ${want.slice(Math.max(0, d - 80), d + 80)}`;
}

// Null when `read` (the document `text` reads as, in pieces as the page
// reads a note) is the document `shown`, and `whole` (the same read whole,
// see readWhole) is `read` with each list as loose as CommonMark reads it;
// else what differs, where, and the text.
export function readBackFault(shown, read, text, whole) {
  const want = JSON.stringify(shownAs(shown.toJSON()));
  const fault = difference(JSON.stringify(shownAs(read.toJSON())), want, 'read again it is not what is shown')
    ?? difference(JSON.stringify(whole.doc.toJSON()), JSON.stringify(read.toJSON()), 'read whole it is not what it is read in pieces')
    ?? loosenessFault(text, whole);
  return fault && `${fault}\n${JSON.stringify(text)}`;
}

// Whether each list of `whole` is loose (its "spread") as CommonMark reads
// `text`: a list is found there by the line and column it starts at. (A
// list CommonMark has no such list for, in a footnote's definition, is what
// the page's reader says.)
function loosenessFault(text, whole) {
  const loose = new Map();
  const walker = new commonmark.Parser().parse(text).walker();
  for (let event = walker.next(); event; event = walker.next()) {
    if (event.entering && event.node.type === 'list') loose.set(event.node.sourcepos[0].join(':'), !event.node.listTight);
  }
  let fault = null;
  whole.doc.descendants((node) => {
    if (fault || !isList(node)) return !fault;
    const start = whole.origins.get(node)?.position?.start;
    const key = start && `${start.line}:${start.column}`;
    if (loose.has(key) && loose.get(key) !== node.attrs.spread) {
      fault = `the list at line ${start.line} reads ${node.attrs.spread ? 'loose' : 'tight'}, CommonMark reads it ${loose.get(key) ? 'loose' : 'tight'}`;
    }
    return true;
  });
  return fault;
}
