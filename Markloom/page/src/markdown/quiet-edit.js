// Words typed into or deleted from plain prose change nothing around them, so
// reading back the words alone tells as much as reading back the whole
// paragraph. That matters for paragraphs of a megabyte on one line, whose
// every read costs seconds.
//
// An edit counts as quiet when every splice replaces letters, digits and
// spaces by letters, digits and spaces, inside whole words that have on each
// side a space with a word beyond it on the same line, their line's own start
// or end, or punctuation that means nothing there (see edgeBefore), and the
// words read back on their own as that text (so they hold a letter or digit).
// Then:
// - no delimiter run (emphasis, strikethrough, code, math) gains or loses a
//   character or a neighbour, so every one pairs as before;
// - nothing that must be written without spaces (escapes, entities,
//   autolinks, literal URLs and e-mail addresses) can reach into the words:
//   none of them goes on over the punctuation allowed beside them, nor starts
//   there (but "www.");
// - the line keeps its kind: it stays a line of text, with no indentation,
//   hard break or thematic break gained (a line that starts with letters or
//   digits and no "." or ")" after them starts no other block);
// - with no literal "[" or "<" before the edit, no link label, reference or
//   HTML tag can have read the words (links and tags that did read them are
//   nodes of their own, never the text the splice sits in).

const WORD = /[\p{L}\p{N}]/u;
const PLAIN = /^[\p{L}\p{N} ]*$/u;
const WRAPPERS = new Set(['emphasis', 'strong', 'delete', 'link']);

// Whether a text node of `mdast` (a paragraph) that starts before `limit`
// holds a "[" or "<" as written text: a bracket or tag that opened nothing.
function literalOpenerBefore(mdast, limit) {
  for (const child of mdast.children ?? []) {
    const start = child.position?.start?.offset;
    if (start !== undefined && start >= limit) return false;
    if (child.type === 'text' && /[[<]/.test(child.value)) return true;
    if (WRAPPERS.has(child.type) && literalOpenerBefore(child, limit)) return true;
  }
  return false;
}

// The whole words around a run of splices that share them: their text once
// spliced and their range in the edited block's content. Null when the
// splices are not quiet.
function wordsAround(source, splices) {
  const first = splices[0];
  const last = splices[splices.length - 1];
  const { from } = wordBounds(source, first);
  const { to } = wordBounds(source, last);
  let text = '';
  let at = from;
  for (const splice of splices) {
    text += source.slice(at, splice.from) + splice.text;
    at = splice.to;
  }
  text += source.slice(at, to);
  const old = source.slice(from, to);
  const before = edgeBefore(source, from, old, text);
  const after = edgeAfter(source, to, old, text);
  if (!before || !after) return null;
  const punctuated = before === PUNCTUATED || after === PUNCTUATED;
  return { sourceTo: to, text, from: first.typed.from - (first.from - from), to: last.typed.to + (to - last.to), punctuated };
}

const isLineEnd = (c) => c === '\n' || c === '\r';

// Punctuation that means nothing in Markdown next to a word, and so may end
// the words of a quiet edit: before them, and after them.
const PUNCTUATION_BEFORE = new Set(['(', '"', "'"]);
const PUNCTUATION_AFTER = new Set(['.', ',', ';', '!', '?', ')', '"', "'"]);
const WWW = /www$/i;

// Where the words `old` (which the edit makes `text`) may end: at a space with a
// word beyond it on the same line (two spaces or a space at a line's edge mean
// something of their own), at the start or end of a line, or at such
// punctuation while the words keep a letter or digit beside it (so that every
// mark beside them pairs as before). Before a ".", words ending in "www"
// would start or end a literal web address.
// An edge at punctuation: the words beside it may yet be a literal address
// or e-mail address (whose text is its link's address too), so they must be
// no link's text (see quietStretches).
const PUNCTUATED = 'punctuated';

function edgeBefore(source, from, old, text) {
  if (from === 0 || isLineEnd(source[from - 1])) return true;
  if (PUNCTUATION_BEFORE.has(source[from - 1])) return WORD.test(old[0] ?? '') && WORD.test(text[0] ?? '') && PUNCTUATED;
  return source[from - 1] === ' ' && from >= 2 && !/\s/.test(source[from - 2]);
}

function edgeAfter(source, to, old, text) {
  if (to === source.length || isLineEnd(source[to])) return true;
  if (PUNCTUATION_AFTER.has(source[to])) {
    if (source[to] === '.' && (WWW.test(old) || WWW.test(text))) return false;
    return WORD.test(old[old.length - 1] ?? '') && WORD.test(text[text.length - 1] ?? '') && PUNCTUATED;
  }
  return source[to] === ' ' && to + 1 < source.length && !/\s/.test(source[to + 1]);
}

// The start and end of the words a splice touches.
function wordBounds(source, splice) {
  let from = splice.from;
  while (from > 0 && WORD.test(source[from - 1])) from--;
  let to = splice.to;
  while (to < source.length && WORD.test(source[to])) to++;
  return { from, to };
}

const isPlain = (source, splice) => splice.typed && PLAIN.test(splice.text) && PLAIN.test(source.slice(splice.from, splice.to));

// Words typed before a space can be told as typed after it: " new" put in
// before " old" gives the same text as "new " put in after the space. The
// splice is taken at its rightmost such place, where it starts a word. A
// space with no word after it on its line (one that ends the line) is no
// text, and there is no such place.
function slid(source, splice) {
  if (splice.from !== splice.to || !splice.text.startsWith(' ') || source[splice.from] !== ' ') return splice;
  if (!WORD.test(source[splice.from + 1] ?? '')) return splice;
  const { from, text, typed } = splice;
  return { ...splice, from: from + 1, to: from + 1, text: text.slice(1) + ' ', typed: { from: typed.from + 1, to: typed.to + 1 } };
}

// The stretches to read back for `splices` of the paragraph read as `mdast`
// from `source`, or null when the edit is not quiet and the whole paragraph
// must be read back.
export function quietStretches(source, mdast, edits) {
  if (mdast?.type !== 'paragraph' || !edits.length || !edits.every((s) => isPlain(source, s))) return null;
  const splices = edits.map((splice) => slid(source, splice));
  // Splices in the same words (one word retyped can be several) go together.
  const runs = [];
  let end = -1;
  for (const splice of [...splices].sort((a, b) => a.from - b.from)) {
    const bounds = wordBounds(source, splice);
    if (runs.length && bounds.from <= end) runs[runs.length - 1].push(splice);
    else runs.push([splice]);
    end = bounds.to;
  }
  const stretches = runs.map((run) => wordsAround(source, run));
  if (stretches.some((stretch) => !stretch)) return null;
  if (literalOpenerBefore(mdast, stretches[stretches.length - 1].sourceTo)) return null;
  return stretches;
}

// Text typed into or deleted from a fenced code block is taken as it is,
// line by line, so the edited block reads back as the edited code unless a
// line it touches or makes could close the fence. That holds when the fence
// starts the block's first line (no indentation is taken off the code's
// lines) and no touched line, once edited, starts with three backticks or
// tildes. `text` is the block's new source, made from `source` by `splices`.
const FENCE_OPENING = /^(`{3,}|~{3,})/;
const FENCE_LIKE = /^[ \t>]*(`{3,}|~{3,})/;

export function isQuietCodeEdit(source, mdast, splices, text) {
  if (mdast?.type !== 'code' || !FENCE_OPENING.test(source) || !splices.length) return false;
  let shift = 0;
  for (const splice of [...splices].sort((a, b) => a.from - b.from)) {
    const from = splice.from + shift;
    const to = from + splice.text.length;
    shift += splice.text.length - (splice.to - splice.from);
    if (linesAround(text, from, to).some((line) => FENCE_LIKE.test(line))) return false;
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
