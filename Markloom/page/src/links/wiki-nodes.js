// Wiki links and wiki embeds in the editor: inline atoms holding the target
// and the alias exactly as written, shown as a link and as the embedded
// image, video or note. Typing the closing "]]" of a complete wiki link or
// embed turns it into its node.
import { $node, $remark, $view, $inputRule } from '@milkdown/kit/utils';
import { InputRule } from '@milkdown/kit/prose/inputrules';
import { remarkWikiLinks } from './wiki-syntax.js';
import { embedView } from '../media-view.js';
import { mediaKindOf, sizeOfAlias } from '../media.js';

export const remarkWikiLinkPlugin = $remark('remarkWikiLinks', () => remarkWikiLinks);

const attrs = { target: { default: '' }, alias: { default: '' } };

function domAttrs(node, type) {
  return { 'data-type': type, 'data-target': node.attrs.target, 'data-alias': node.attrs.alias };
}

const fromDOM = (dom) => ({ target: dom.dataset.target ?? '', alias: dom.dataset.alias ?? '' });

function wikiSchema(name, mdastType, spec) {
  return $node(name, () => ({
    group: 'inline',
    inline: true,
    atom: true,
    selectable: true,
    attrs,
    ...spec,
    parseMarkdown: {
      match: (node) => node.type === mdastType,
      runner: (state, node, type) => {
        state.addNode(type, { target: node.value ?? '', alias: node.data?.alias ?? '' });
      },
    },
    toMarkdown: {
      match: (node) => node.type.name === name,
      runner: (state, node) => {
        state.addNode(mdastType, undefined, node.attrs.target, { data: { alias: node.attrs.alias || null } });
      },
    },
  }));
}

export const wikiLinkSchema = wikiSchema('wiki_link', 'wikiLink', {
  toDOM: (node) => ['a', { class: 'wiki-link', ...domAttrs(node, 'wiki_link') }, node.attrs.alias || node.attrs.target],
  parseDOM: [{ tag: 'a[data-type="wiki_link"]', getAttrs: fromDOM }],
});

// What a wiki embed shows: "image" or "video" by its target's extension,
// otherwise "note" (a document or another file, shown by its name).
export function wikiEmbedShows(target) {
  return mediaKindOf(target) ?? 'note';
}

export const wikiEmbedSchema = wikiSchema('wiki_embed', 'wikiEmbed', {
  draggable: true,
  toDOM: (node) => {
    const shows = wikiEmbedShows(node.attrs.target);
    const base = { class: 'wiki-embed', ...domAttrs(node, 'wiki_embed') };
    if (shows === 'note') return ['span', base, node.attrs.alias || node.attrs.target];
    const size = sizeOfAlias(node.attrs.alias);
    const media = { ...base, src: node.attrs.target };
    if (size?.width) media.width = String(size.width);
    if (size?.height) media.height = String(size.height);
    if (shows === 'image') media.alt = size ? '' : node.attrs.alias;
    return shows === 'video' ? ['video', { ...media, controls: '' }] : ['img', media];
  },
  parseDOM: [{ tag: '[data-type="wiki_embed"]', getAttrs: fromDOM }],
});

export function wikiEmbedSpec(node) {
  const { target, alias } = node.attrs;
  const size = sizeOfAlias(alias);
  return {
    src: target,
    wiki: true,
    kind: wikiEmbedShows(target),
    alt: size ? '' : alias,
    title: '',
    width: size?.width ?? null,
    height: size?.height ?? null,
    label: (size ? '' : alias) || target,
  };
}

export const wikiEmbedView = $view(wikiEmbedSchema, () => (node) => embedView(node, { type: 'wiki_embed', className: 'wiki-embed', spec: wikiEmbedSpec }));

// "[[target]]", "[[target|alias]]" and the same after "!", completed by the
// last "]" typed. Targets and aliases are read as the Markdown reads them:
// a target is not empty, an alias after "|" is not empty.
const TYPED_WIKI = /(!?)\[\[([^[\]|\r\n]+)(?:\|([^[\]\r\n]+))?\]\]$/;

export const wikiInputRule = $inputRule((ctx) => new InputRule(TYPED_WIKI, (state, match, start, end) => {
  const $start = state.doc.resolve(start);
  if ($start.parent.type.spec.code || $start.marks().some((m) => m.type.spec.code)) return null;
  const type = state.schema.nodes[match[1] ? 'wiki_embed' : 'wiki_link'];
  const node = type.create({ target: match[2], alias: match[3] ?? '' }, null, $start.marks());
  return state.tr.replaceWith(start, end, node);
}));

export const wikiNodes = [remarkWikiLinkPlugin, wikiLinkSchema, wikiEmbedSchema, wikiEmbedView, wikiInputRule].flat();
