// Wiki links `[[target|alias]]` and wiki embeds `![[target|alias]]` in the
// Markdown pipeline. The tokenizer is the wiki-link micromark extension; the
// mdast nodes ("wikiLink", "wikiEmbed": `value` is the target, `data.alias`
// the text after "|") and their Markdown are written here, because the
// package's own handlers resolve files and escape characters inside the
// brackets, where escapes are not read back.
import { syntax } from '@flowershow/remark-wiki-link';

function top(stack) {
  return stack[stack.length - 1];
}

// mdast-util-from-markdown handlers. The tokenizer opens its link token only
// after the two brackets; the node's position is moved back to the first
// bracket so that it covers all of its source.
export const wikiFromMarkdown = {
  enter: {
    wikiLinkOpenSequence(token) {
      if (top(this.stack)?.type !== 'wikiEmbed') this.data.wikiLinkStart = { ...token.start };
    },
    wikiLink(token) {
      this.enter({ type: 'wikiLink', value: '', data: { alias: null } }, token);
    },
    embed(token) {
      this.enter({ type: 'wikiEmbed', value: '', data: { alias: null } }, token);
    },
  },
  exit: {
    wikiLinkTarget(token) {
      top(this.stack).value = this.sliceSerialize(token);
    },
    wikiLinkAlias(token) {
      top(this.stack).data.alias = this.sliceSerialize(token);
    },
    wikiLink(token) {
      const node = top(this.stack);
      // "[[target\|alias]]", as a wiki link is written in a table's cell.
      if (node.data.alias !== null && node.value.endsWith('\\')) node.value = node.value.slice(0, -1);
      this.exit(token);
      if (this.data.wikiLinkStart) node.position.start = this.data.wikiLinkStart;
      this.data.wikiLinkStart = undefined;
    },
    embed(token) {
      this.exit(token);
    },
  },
};

// The Markdown of a wiki link or embed: the target and alias as they are
// (nothing inside the brackets is an escape), but in a table's cell, where
// a "|" ends the cell, the one before the alias is written "\|".
export function wikiText(target, alias, embed = false, inTable = false) {
  const aliasPart = alias ? `${inTable ? '\\|' : '|'}${alias}` : '';
  return `${embed ? '!' : ''}[[${target}${aliasPart}]]`;
}

// Text that can stand inside the brackets: no line breaks and no "]" (the
// first one ends the link); the target also takes no "|" (it would start
// the alias).
export function cleanWikiPart(text, isTarget) {
  let out = String(text ?? '').replace(/[\r\n]+/g, ' ').replace(/\]/g, '');
  if (isTarget) out = out.replace(/\|/g, ' ');
  return out;
}

// mdast-util-to-markdown handlers. `peek` tells the text before a wiki link
// that a "[" follows, so a "!" there is escaped and no embed is made.
const inTable = (state) => state.stack.includes('tableCell');
const handlers = {
  wikiLink: Object.assign((node, _parent, state) => wikiText(node.value, node.data?.alias, false, inTable(state)), { peek: () => '[' }),
  wikiEmbed: Object.assign((node, _parent, state) => wikiText(node.value, node.data?.alias, true, inTable(state)), { peek: () => '!' }),
};

export const wikiToMarkdown = { handlers };

// The remark plugin.
export function remarkWikiLinks() {
  const data = this.data();
  const add = (field, value) => (data[field] ??= []).push(value);
  add('micromarkExtensions', syntax());
  add('fromMarkdownExtensions', wikiFromMarkdown);
  add('toMarkdownExtensions', wikiToMarkdown);
}
