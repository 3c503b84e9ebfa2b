// Small helpers on Markdown source text: line prefixes of nested blocks,
// line endings, and re-indenting written text into a nested position.

export function lineStart(source, offset) {
  let i = offset;
  while (i > 0 && source[i - 1] !== '\n' && source[i - 1] !== '\r') i--;
  return i;
}

// Where the line holding `offset` starts when only indentation (after
// `floor`) stands before it there, else `offset`.
export function lineIndentStart(source, offset, floor = 0) {
  let i = offset;
  while (i > floor && (source[i - 1] === ' ' || source[i - 1] === '\t')) i--;
  return i === 0 || source[i - 1] === '\n' || source[i - 1] === '\r' ? i : offset;
}

// What later lines of a block that starts at `offset` must begin with: the
// text before the block on its first line holds only container markers and
// indentation; list markers become spaces, quote markers stay.
export function continuationPrefix(source, offset) {
  return source.slice(lineStart(source, offset), offset).replace(/[^\s>]/g, ' ');
}

// The same prefix for an empty line (a quote still needs its marker).
export function blankPrefix(prefix) {
  return prefix.replace(/[ \t]+$/, '');
}

// Writes `text` (lines separated by "\n") so that its later lines carry
// `prefix`, with the file's line ending.
export function indentLines(text, prefix, eol) {
  const blank = blankPrefix(prefix);
  return text
    .split('\n')
    .map((line, i) => (i === 0 ? line : (line === '' ? blank : prefix + line)))
    .join(eol);
}

// The line ending a file uses: the first one found ("\n" for none).
export function lineEndingOf(text) {
  const m = /\r\n|\n|\r/.exec(text);
  return m ? m[0] : '\n';
}

// Text written with "\n" line endings (code may also hold the file's own)
// in the file's style.
export function withLineEnding(text, eol) {
  return eol === '\n' ? text : text.replace(/\r\n|\r|\n/g, eol);
}

export function isBlankLineIn(text) {
  return /(?:\r\n|\n|\r)[ \t>]*(?:\r\n|\n|\r)/.test(text);
}

// How the item that starts `text` spells its marker: the character that
// tells its list apart ("-", "*" or "+"; "." or ")" after a number) and the
// writer's `listItemIndent` its spacing follows, "one" (one space) or "tab"
// (to the next tab stop), when it follows one.
export function itemMarker(text) {
  const m = /^[ \t]*(?:([-*+])|\d{1,9}([.)]))( +)(?=\S)/.exec(text) ?? /^[ \t]*(?:([-*+])|\d{1,9}([.)]))/.exec(text);
  if (!m) return null;
  const width = m[0].trimStart().length - (m[3]?.length ?? 0);
  const spaces = m[3]?.length ?? 1;
  const indent = spaces === 1 ? 'one' : width + spaces === Math.ceil((width + 1) / 4) * 4 ? 'tab' : undefined;
  return { char: m[1] ?? m[2], indent };
}
