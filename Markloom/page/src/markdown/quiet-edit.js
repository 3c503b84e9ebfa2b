// Text typed into or deleted from a run of prose changes nothing around it
// when nothing in it can pair with, close or start anything beyond the words
// it stands in: reading back those words alone then tells as much as reading
// back the whole paragraph. That matters for paragraphs of megabytes, whose
// every read costs seconds.
//
// A splice into a run of text is quiet when:
// - what it writes holds no raw character that opens or closes a span or a
//   table cell (the writer escapes the rest) and no escaped backtick or dollar
//   (either can still close code or math), and what it removes held none;
// - the characters on each side of it are none that a delimiter run, an
//   escape, a bracket or a tag is made of, so no delimiter run beside it
//   changes how it pairs;
// - no literal "[" or "<" stands in the paragraph before it, so no link label,
//   reference or HTML tag can come to take it in, and it is in no link written
//   as its bare address;
// - the line it is on neither holds a "|" nor becomes a heading's underline;
// - its words (the text around it up to white space or the line's ends, all
//   of it inside the run it was typed into) read back on their own, with a
//   word beside them where the line goes on, as one plain text, the text the
//   editor shows there. Escapes, entities and literal
//   addresses and e-mail addresses hold no white space, so each lies wholly
//   inside the words or outside them; the words reading back at their edges
//   as they are shown means no white space at a line's edge was lost or
//   became a break.
// Then every delimiter run, bracket and backtick run pairs as before, and the
// paragraph keeps its lines, its kind and everything outside the words.

// Raw in what a splice writes, or in what it removes.
const OPENS_OR_CLOSES = new Set(['`', '$', '*', '_', '~', '[', ']', '<', '|']);
// Escaped in what a splice writes: inside code or math an escape is no escape.
const CLOSES_VERBATIM = new Set(['`', '$']);
// Beside a splice.
const DELIMITS = new Set(['`', '$', '*', '_', '~', '\\', '[', ']', '<']);
const ASCII_PUNCTUATION = /[!-/:-@[-`{-~]/;

const isLineEnd = (c) => c === '\n' || c === '\r';
const isWhiteSpace = (c) => c === ' ' || c === '\t' || isLineEnd(c);

// Whether `text` holds none of `raw` outside escapes, nor an escape of one of `escaped`.
function holdsNone(text, raw, escaped) {
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '\\' && i + 1 < text.length && ASCII_PUNCTUATION.test(text[i + 1])) {
      if (escaped.has(text[++i])) return false;
    } else if (raw.has(c)) return false;
  }
  return true;
}

// Whether a text node of `mdast` (a paragraph) that starts before `limit`
// holds a "[" or "<" as written text: a bracket or tag that opened nothing.
function literalOpenerBefore(mdast, limit) {
  for (const child of mdast.children ?? []) {
    const start = child.position?.start?.offset;
    if (start !== undefined && start >= limit) return false;
    if (child.type === 'text' && /[[<]/.test(child.value)) return true;
    if (['emphasis', 'strong', 'delete', 'link'].includes(child.type) && literalOpenerBefore(child, limit)) return true;
  }
  return false;
}

// Whether `offset` lies in a link of `mdast` written as its bare address (a
// literal address, or one in angle brackets): there the words are the link's
// address too, which reading them alone cannot tell.
function insideBareLink(mdast, offset, source) {
  for (const child of mdast.children ?? []) {
    const start = child.position?.start?.offset;
    const end = child.position?.end?.offset;
    if (start === undefined || end === undefined || offset < start || offset > end) continue;
    if (child.type === 'link' && source[start] !== '[') return true;
    if (child.children && insideBareLink(child, offset, source)) return true;
  }
  return false;
}

// The splices in source order, each with where its text starts in the new source.
function placed(splices) {
  let shift = 0;
  return [...splices].sort((a, b) => a.from - b.from).map((splice) => {
    const at = splice.from + shift;
    shift += splice.text.length - (splice.to - splice.from);
    return { splice, at, end: at + splice.text.length, shift };
  });
}

// The index of `offset` in a run's table of source offsets (see alignText),
// or -1 when no character of the run starts there.
function indexOfOffset(within, offset) {
  const { table, base } = within;
  let lo = 0;
  let hi = within.to - within.from;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    let k = mid;
    while (k < hi && table[base + k] < 0) k++; // inside an entity: the next character's start
    const at = table[base + k];
    if (at === offset) return k;
    if (at < offset) lo = k + 1;
    else hi = mid - 1;
  }
  return -1;
}

// The line of `text` around `at`, without its container markers and indentation.
function lineAround(text, at) {
  let start = at;
  while (start > 0 && !isLineEnd(text[start - 1])) start--;
  let end = at;
  while (end < text.length && !isLineEnd(text[end])) end++;
  return text.slice(start, end);
}

const UNDERLINE = /^[ \t>]*(=+|-+)[ \t]*$/;
const MARKERS = /^[ \t>]*(?:(?:[-+*]|\d{1,9}[.)])[ \t]+[ \t>]*)*$/;

// Whether only quote and list markers stand before `at` on its line.
function startsLine(text, at) {
  let start = at;
  while (start > 0 && !isLineEnd(text[start - 1])) start--;
  return MARKERS.test(text.slice(start, at));
}

// The stretches to read back for the splices of a paragraph edit, each as
// { text (its new source, with `before` and `after` around it), block (the
// edited textblock), from, to (its range in that block's content) },
// or null when the edit is not quiet. `source` is the block's old source and
// `text` its new one; splices into code (see isQuietCodeEdit) are passed over.
export function quietStretches(source, text, splices) {
  const all = placed(splices);
  const stretches = [];
  for (const { splice, at, end, shift } of all) {
    if (splice.code) continue;
    const { within, typed } = splice;
    if (!within || !typed || within.paragraph?.type !== 'paragraph') return null;
    if (!holdsNone(splice.text, OPENS_OR_CLOSES, CLOSES_VERBATIM)) return null;
    if (!holdsNone(source.slice(splice.from, splice.to), OPENS_OR_CLOSES, CLOSES_VERBATIM)) return null;
    if (DELIMITS.has(text[at - 1]) || DELIMITS.has(text[end])) return null;
    const line = lineAround(text, at);
    if (line.includes('|') || UNDERLINE.test(line)) return null;
    // Its words, in the new source and in the old.
    let from = at;
    while (from > 0 && !isWhiteSpace(text[from - 1])) from--;
    let to = end;
    while (to < text.length && !isWhiteSpace(text[to])) to++;
    const last = stretches[stretches.length - 1];
    if (last && from < last.sourceTo) {
      // Splices in the same words go together; they must share the run.
      if (last.within.table !== within.table || last.within.base !== within.base) return null;
      last.sourceTo = to;
      last.oldTo = to - shift;
      last.last = splice;
      continue;
    }
    stretches.push({ within, sourceFrom: from, sourceTo: to, oldFrom: from - (shift - (splice.text.length - (splice.to - splice.from))), oldTo: to - shift, first: splice, last: splice });
  }
  return stretches.map((stretch) => {
    const { within, first, last } = stretch;
    const start = indexOfOffset(within, stretch.oldFrom);
    const stop = indexOfOffset(within, stretch.oldTo);
    if (start < 0 || stop < 0) return null;
    if (literalOpenerBefore(within.paragraph, stretch.oldTo) || insideBareLink(within.paragraph, stretch.oldFrom, source)) return null;
    // The words' range in the old content, carried over the changes into the new.
    const contentFrom = first.typed.from - (first.within.removed.from - (within.from + start));
    const contentTo = last.typed.to + (within.from + stop - last.within.removed.to);
    // Words in the middle of a line are read with a word and a space on each side where
    // they have them, so that alone they stand where they stand in the line: "1." that
    // follows other words starts no list. Words that start a line's content (after its
    // quote and list markers) are read as such.
    const before = startsLine(text, stretch.sourceFrom) ? '' : 'x ';
    const after = isLineEnd(text[stretch.sourceTo] ?? '\n') ? '' : ' x';
    return { text: before + text.slice(stretch.sourceFrom, stretch.sourceTo) + after, block: within.block, before, after, from: contentFrom, to: contentTo };
  }).reduce((out, stretch) => (out && stretch ? [...out, stretch] : null), []);
}

// Text typed into or deleted from a fenced code block is taken as it is,
// line by line, so the edited block reads back as the edited code unless a
// line it touches or makes could close the fence. That holds when the fence
// starts the block's first line (no indentation is taken off the code's
// lines; lines written into a quote or a list item carry its markers) and no
// touched line, once edited, starts with three backticks or tildes after
// those markers. `text` is the block's new source, made from `source` by
// `splices`, of which those with `code` went into a code block.
const FENCE_OPENING = /^(`{3,}|~{3,})/;
const FENCE_LIKE = /^[ \t>]*(`{3,}|~{3,})/;

export function isQuietCodeEdit(source, splices, text) {
  const code = placed(splices).filter(({ splice }) => splice.code);
  if (!code.length) return false;
  for (const { splice, at, end } of code) {
    const start = splice.code.position?.start?.offset;
    if (splice.code.type !== 'code' || start === undefined || !FENCE_OPENING.test(source.slice(start, start + 3))) return false;
    if (linesAround(text, at, end).some((line) => FENCE_LIKE.test(line))) return false;
  }
  return true;
}

// The whole lines of `text` that [from, to) lies on.
function linesAround(text, from, to) {
  let start = from;
  while (start > 0 && !isLineEnd(text[start - 1])) start--;
  let end = to;
  while (end < text.length && !isLineEnd(text[end])) end++;
  return text.slice(start, end).split(/\r\n|\n|\r/);
}
