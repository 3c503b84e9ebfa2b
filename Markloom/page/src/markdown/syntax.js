// The Markdown syntax the editor reads besides CommonMark, as remark plugins
// in the order the editor adds them: GFM, math, YAML front matter, wiki
// links. Parsers that run apart from the editor (the page's parser workers)
// build their remark processor from this list, so a text reads to the same
// tree there as in the editor.
import remarkParse from 'remark-parse';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import remarkFrontmatter from 'remark-frontmatter';
import { unified } from 'unified';
import { remarkWikiLinks } from '../links/wiki-syntax.js';

export function syntaxProcessor() {
  return unified().use(remarkParse).use(remarkGfm).use(remarkMath).use(remarkFrontmatter, ['yaml']).use(remarkWikiLinks);
}
