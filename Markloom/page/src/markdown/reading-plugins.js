// The editor plugins that decide how Markdown reads: the schema's nodes and
// marks and the remark syntax and transforms, in the order the editor adds
// them. The page's editor and its parser workers both start from this list,
// so a text reads to the same document in either.
import {
  schema as commonmarkSchema,
  inputRules as commonmarkInputRules,
  markInputRules as commonmarkMarkInputRules,
  commands as commonmarkCommands,
  keymap as commonmarkKeymap,
  plugins as commonmarkPlugins,
  syncHeadingIdPlugin,
  syncListOrderPlugin,
  remarkLineBreak,
  remarkInlineLinkPlugin,
  remarkPreserveEmptyLinePlugin,
  linkSchema,
} from '@milkdown/kit/preset/commonmark';
import { gfm } from '@milkdown/kit/preset/gfm';
import { math } from '../math.js';
import { frontMatter } from '../front-matter.js';
import { wikiNodes } from '../links/wiki-nodes.js';
import { remarkSourceLineBreaks, remarkSourceLinks, remarkTableRows, remarkQuickAutolinks, remarkBlockBreaks, remarkListLooseness } from './remark-source.js';

// Heading ids and list item labels are not part of the Markdown; re-deriving
// them on every edit would mark untouched blocks as changed, and both walk
// the whole document on every keystroke. The library's line-break and
// reference-link transforms are replaced by ones that remember where each
// piece of text came from, and its empty-line placeholder (a lone <br> read
// as an empty paragraph) is left out: a <br> in the file is raw HTML like
// any other. A link ends where it ends: text typed at either end of it is
// plain text, text typed inside it stays in it.
const link = linkSchema.extendSchema((prev) => (ctx) => ({ ...prev(ctx), inclusive: false }));
const dropped = new Set([
  syncHeadingIdPlugin,
  syncListOrderPlugin,
  remarkLineBreak.options,
  remarkInlineLinkPlugin.options,
  remarkPreserveEmptyLinePlugin.plugin,
  remarkPreserveEmptyLinePlugin.options,
]);
const replaced = new Map([
  [remarkLineBreak.plugin, remarkSourceLineBreaks],
  [remarkInlineLinkPlugin.plugin, remarkSourceLinks],
  [linkSchema.ctx, link.ctx],
  [linkSchema.mark, link.mark],
]);
const adapted = (plugins) => plugins.flatMap((p) => (dropped.has(p) ? [] : replaced.get(p) ?? [p]));
const commonmark = [
  adapted(commonmarkSchema),
  commonmarkInputRules,
  commonmarkMarkInputRules,
  commonmarkCommands,
  commonmarkKeymap,
  adapted(commonmarkPlugins),
].flat();

export const readingPlugins = [commonmark, gfm, remarkQuickAutolinks, remarkTableRows, remarkBlockBreaks, remarkListLooseness, math, frontMatter, wikiNodes];
