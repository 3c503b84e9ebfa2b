// YAML front matter (`---` lines at the very top of a file) is read as its
// own plain-text block, shown as such and written back as it was.
//
// Front matter is a first line "---" and every line up to the next "---"
// line, as the parser's front matter construct reads it. A first line "---"
// that no such line closes is a rule, and the text after it is read as any
// Markdown: the construct takes in every line while it looks for its
// closing one, before quotes and lists are seen, so a text without one is
// read without the construct.
import remarkFrontmatter from 'remark-frontmatter';
import { $node, $remark } from '@milkdown/kit/utils';

// The name the front matter construct goes by, for readers that leave it out.
export const FRONT_MATTER_CONSTRUCT = 'frontMatter';

// remark-frontmatter, with its constructs named.
function remarkNamedFrontMatter(options) {
  const extensions = (this.data().micromarkExtensions ??= []);
  const before = extensions.length;
  remarkFrontmatter.call(this, options);
  for (const extension of extensions.slice(before)) {
    for (const constructs of Object.values(extension.flow ?? {})) {
      for (const construct of [constructs].flat()) construct.name = FRONT_MATTER_CONSTRUCT;
    }
  }
}

const FENCE = '---';

// The end of the fence line "---" (spaces and tabs may follow) at `start`,
// line ending excluded, or -1 when the line there is not one.
function fenceLineEnd(text, start) {
  if (!text.startsWith(FENCE, start)) return -1;
  let end = start + FENCE.length;
  while (text[end] === ' ' || text[end] === '\t') end++;
  return end === text.length || text[end] === '\n' || text[end] === '\r' ? end : -1;
}

// The length of a line ending at `at` (\n, \r or \r\n), 0 when there is none.
function lineEndingLength(text, at) {
  if (text[at] === '\n') return 1;
  if (text[at] === '\r') return text[at + 1] === '\n' ? 2 : 1;
  return 0;
}

const BYTE_ORDER_MARK = '\uFEFF';

// Where the first line of `text` starts, after a byte order mark.
const firstLine = (text) => (text.startsWith(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.length : 0);

// Whether the first line of `text` is a front matter fence.
function opensFrontMatter(text) {
  const end = fenceLineEnd(text, firstLine(text));
  return end >= 0 && lineEndingLength(text, end) > 0;
}

// Where the front matter that `text` opens with ends: after its closing line
// and that line's ending. 0 when it opens with none.
export function frontMatterEnd(text) {
  if (!opensFrontMatter(text)) return 0;
  let line = fenceLineEnd(text, firstLine(text));
  line += lineEndingLength(text, line);
  while (line < text.length) {
    const close = fenceLineEnd(text, line);
    if (close >= 0) return close + lineEndingLength(text, close);
    let next = line;
    while (next < text.length && text[next] !== '\n' && text[next] !== '\r') next++;
    if (next === text.length) break;
    line = next + lineEndingLength(text, next);
  }
  return 0;
}

// Whether `text` opens with a fence that no line closes: its first line is
// then a rule (or, in a text still to come whole, may be front matter yet).
export function opensUnclosedFrontMatter(text) {
  return opensFrontMatter(text) && frontMatterEnd(text) === 0;
}

export const remarkFrontMatter = $remark('remarkFrontMatter', () => remarkNamedFrontMatter, ['yaml']);
export const frontMatterSchema = $node('front_matter', () => ({
  group: 'block',
  content: 'text*',
  marks: '',
  code: true,
  defining: true,
  isolating: true,
  toDOM: () => ['pre', { class: 'front-matter', 'data-type': 'front_matter' }, ['code', 0]],
  parseDOM: [{ tag: 'pre[data-type="front_matter"]', preserveWhitespace: 'full' }],
  parseMarkdown: {
    match: (node) => node.type === 'yaml',
    runner: (state, node, type) => {
      state.openNode(type);
      if (node.value) state.addText(node.value);
      state.closeNode();
    },
  },
  toMarkdown: {
    match: (node) => node.type.name === 'front_matter',
    runner: (state, node) => {
      state.addNode('yaml', undefined, node.textContent);
    },
  },
}));

export const frontMatter = [remarkFrontMatter, frontMatterSchema].flat();
