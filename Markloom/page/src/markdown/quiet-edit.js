// Words typed into or deleted from plain prose change nothing around them, so
// reading back the words alone tells as much as reading back the whole
// paragraph. That matters for paragraphs of a megabyte on one line, whose
// every read costs seconds.
//
// An edit counts as quiet when every splice replaces letters, digits and
// spaces by letters, digits and spaces, inside whole words that have a space
// on each side and a word before and after them on the same line, and the
// words read back on their own as that text (so they hold a letter or digit).
// Then:
// - no delimiter run (emphasis, strikethrough, code, math) gains or loses a
//   character or a neighbour, so every one pairs as before;
// - nothing that must be written without spaces (escapes, entities,
//   autolinks, literal URLs and e-mail addresses) can reach into the words;
// - the line keeps its kind: it stays a line of text, with no indentation,
//   hard break or thematic break gained;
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
  if (source[from - 1] !== ' ' || source[to] !== ' ') return null;
  if (from < 2 || /\s/.test(source[from - 2]) || to + 1 >= source.length || /\s/.test(source[to + 1])) return null;
  let text = '';
  let at = from;
  for (const splice of splices) {
    text += source.slice(at, splice.from) + splice.text;
    at = splice.to;
  }
  text += source.slice(at, to);
  return { sourceTo: to, text, from: first.typed.from - (first.from - from), to: last.typed.to + (to - last.to) };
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

// The stretches to read back for `splices` of the paragraph read as `mdast`
// from `source`, or null when the edit is not quiet and the whole paragraph
// must be read back.
export function quietStretches(source, mdast, splices) {
  if (mdast?.type !== 'paragraph' || !splices.length || !splices.every((s) => isPlain(source, s))) return null;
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
