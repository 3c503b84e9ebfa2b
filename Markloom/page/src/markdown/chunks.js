// Splits a long Markdown text into pieces that parse to exactly the same
// top-level blocks as the whole text. The Markdown parser slows down more
// than linearly on very long inputs, so large documents are parsed piece by
// piece. A piece starts only right after a blank line, outside front matter,
// fenced code, math and raw HTML blocks, at a line that is an ATX heading or
// that starts, unindented, with none of the characters that can begin a list
// item, a block quote or a table row (it can then continue nothing: it is a
// paragraph's first line): such a line always begins a new top-level block.
// Link reference and footnote definitions apply to the whole document: a
// text that has any is split all the same, and each piece is read with the
// definitions of the whole text (see reader.js).
import { frontMatterEnd } from '../front-matter.js';

// The parser keeps everything it makes for a text until the text is done,
// so each of the script engine's young-generation collections during a long
// text copies more of it: reading 2 KB at a time takes about 40% less time
// than 16 KB at a time, most of the difference being garbage collection.
const MIN_CHUNK = 2 * 1024;
const DEFINITION = /^ {0,3}\[[^\]\n]+\]:/m;
const RAW_HTML_START = /^ {0,3}(?:<(script|pre|style|textarea)(?:\s|>|$)|<!--|<\?|<![A-Za-z]|<!\[CDATA\[)/i;
// ` ~ $ < #
const MARKERS = new Set([96, 126, 36, 60, 35]);
// Besides space and tab: - + * > | [ and the digits.
const CONTINUING = new Set([45, 43, 42, 62, 124, 91, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57]);
const RAW_HTML_END = { script: /<\/script>/i, pre: /<\/pre>/i, style: /<\/style>/i, textarea: /<\/textarea>/i };

function rawHtmlEnd(match, line) {
  if (match[1]) return RAW_HTML_END[match[1].toLowerCase()];
  if (line.trimStart().startsWith('<!--')) return /-->/;
  if (line.trimStart().startsWith('<?')) return /\?>/;
  if (line.trimStart().startsWith('<![CDATA[')) return /\]\]>/;
  return />/;
}

// Returns the offsets at which pieces start (always beginning with 0). With
// `most` the scan stops at that many boundaries after the start (the last
// piece found then runs on past the next boundary, not to the end).
export function chunkStarts(markdown, minChunk = MIN_CHUNK, most = Infinity) {
  if (markdown.length < 2 * minChunk) return [0];
  return scan(markdown, minChunk, most).starts;
}

// `markdown` cut at `starts` (as chunkStarts gives them) into its pieces.
export function splitAt(markdown, starts) {
  return starts.map((start, i) => markdown.slice(start, i + 1 < starts.length ? starts[i + 1] : markdown.length));
}

// Whether `markdown` may hold a link reference or footnote definition (a line
// that looks like one; it may yet be in code, or continue a paragraph).
export function mayDefine(markdown) {
  return DEFINITION.test(markdown);
}

// Whether `markdown` ends inside a fence or a raw HTML block that is still
// open: text after it would be taken in.
export function endsOpen(markdown) {
  return scan(markdown, Infinity, Infinity).open;
}

function scan(markdown, minChunk, most) {
  const starts = [0];
  let fence = null; // { char, length } of an open ``` / ~~~ / $$ fence
  let htmlEnd = null; // end marker of an open raw HTML block
  let previousBlank = true;
  let offset = frontMatterEnd(markdown);
  while (offset < markdown.length) {
    let next = markdown.indexOf('\n', offset);
    if (next < 0) next = markdown.length;
    // Only a line whose first character after spaces and tabs is one of
    // ` ~ $ < # can open or close anything (or end a raw HTML block's
    // first line); the others are only blank, a paragraph's first line or
    // neither. Most lines are passed over without being cut out and matched.
    let first = offset;
    while (first < next && (markdown.charCodeAt(first) === 32 || markdown.charCodeAt(first) === 9)) first++;
    const code = markdown.charCodeAt(first);
    if (!htmlEnd && !MARKERS.has(code)) {
      const blank = first === next || (first === next - 1 && code === 13);
      if (!fence && previousBlank && !blank && first === offset && !CONTINUING.has(code) && offset - starts[starts.length - 1] >= minChunk) {
        starts.push(offset);
        if (starts.length > most) return { starts };
      }
      previousBlank = blank;
      offset = next + 1;
      continue;
    }
    const line = markdown.slice(offset, next).replace(/\r$/, '');
    if (htmlEnd) {
      if (htmlEnd.test(line)) htmlEnd = null;
    } else if (fence) {
      const close = line.match(/^ {0,3}(`{3,}|~{3,}|\${2,})\s*$/);
      if (close && close[1][0] === fence.char && close[1].length >= fence.length) fence = null;
    } else {
      const open = line.match(/^ {0,3}(`{3,}|~{3,}|\${2,})/);
      const html = line.match(RAW_HTML_START);
      if (open) {
        fence = { char: open[1][0], length: open[1].length };
        // $$ ... $$ on one line closes at once.
        if (open[1][0] === '$' && /\${2,}.*\S.*\${2,}\s*$/.test(line.slice(open[0].length - open[1].length))) fence = null;
      } else if (html) {
        const end = rawHtmlEnd(html, line);
        if (!end.test(line.slice(html[0].length))) htmlEnd = end;
      } else if (previousBlank && /^#{1,6}(?:[ \t]|$)/.test(line) && offset - starts[starts.length - 1] >= minChunk) {
        starts.push(offset);
        if (starts.length > most) return { starts };
      }
    }
    previousBlank = /^[ \t]*$/.test(line);
    offset = next + 1;
  }
  return { starts, open: Boolean(fence || htmlEnd) };
}
