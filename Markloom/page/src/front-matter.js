// YAML front matter (`---` lines at the very top of a file) is read as its
// own plain-text block, shown as such and written back as it was.
import remarkFrontmatter from 'remark-frontmatter';
import { $node, $remark } from '@milkdown/kit/utils';

export const remarkFrontMatter = $remark('remarkFrontMatter', () => remarkFrontmatter, ['yaml']);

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
