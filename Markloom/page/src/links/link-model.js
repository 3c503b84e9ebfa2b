// Finds links, wiki links and embeds in the document. Native code names a
// link by its start position: the link is the node starting there (wiki
// link, wiki embed, image) or the run of text around it that carries the
// same link mark, so its end always comes from the document as it is now.
import { NodeSelection } from '@milkdown/kit/prose/state';
import { splitAlt, mediaKindOf } from '../media.js';
import { wikiEmbedShows } from './wiki-nodes.js';

export const KINDS = ['standard', 'wiki', 'embed', 'wikiEmbed'];

const NODE_KINDS = { wiki_link: 'wiki', wiki_embed: 'wikiEmbed', image: 'embed' };

// The range [from, to) of the link mark `mark` around `pos` inside its
// textblock, or null when the character at `pos` does not carry it.
function markRange(doc, pos, mark) {
  const $pos = doc.resolve(pos);
  const parent = $pos.parent;
  const start = $pos.start();
  let index = $pos.index();
  if (index >= parent.childCount || !mark.isInSet(parent.child(index).marks)) return null;
  let from = start;
  for (let i = 0; i < index; i++) from += parent.child(i).nodeSize;
  let first = index;
  while (first > 0 && mark.isInSet(parent.child(first - 1).marks)) from -= parent.child(--first).nodeSize;
  let to = from;
  for (let i = first; i < parent.childCount && mark.isInSet(parent.child(i).marks); i++) to += parent.child(i).nodeSize;
  return { from, to };
}

function linkMarkAt(doc, pos) {
  if (pos < 0 || pos >= doc.content.size) return null;
  const node = doc.nodeAt(pos);
  if (!node?.isInline) return null;
  return node.marks.find((m) => m.type.name === 'link') ?? null;
}

// Describes a link found at `pos`: { kind, from, to, href, text, node?, mark?,
// width?, nodeType, shows? }. With `kinds`, only links of those kinds.
export function linkAt(doc, pos, kinds = KINDS) {
  if (!Number.isInteger(pos) || pos < 0 || pos > doc.content.size) return null;
  const node = pos < doc.content.size ? doc.nodeAt(pos) : null;
  const nodeKind = node && NODE_KINDS[node.type.name];
  if (nodeKind && kinds.includes(nodeKind)) return describeNode(node, pos, nodeKind);
  if (!kinds.includes('standard')) return null;
  const mark = linkMarkAt(doc, pos);
  if (!mark) return null;
  const range = markRange(doc, pos, mark);
  if (!range) return null;
  return {
    kind: 'standard',
    ...range,
    href: mark.attrs.href ?? '',
    text: doc.textBetween(range.from, range.to, '\n', '\ufffc'),
    mark,
    nodeType: 'link',
  };
}

function describeNode(node, pos, kind) {
  const base = { kind, from: pos, to: pos + node.nodeSize, node, nodeType: node.type.name };
  if (kind === 'embed') {
    const { text, width } = splitAlt(node.attrs.alt);
    const out = { ...base, href: node.attrs.src ?? '', text, shows: mediaKindOf(node.attrs.src) === 'video' ? 'video' : 'image' };
    if (width !== null) out.width = width;
    return out;
  }
  if (kind === 'wikiEmbed') return { ...base, href: node.attrs.target, text: node.attrs.alias, shows: wikiEmbedShows(node.attrs.target) };
  return { ...base, href: node.attrs.target, text: node.attrs.alias || node.attrs.target };
}

// The link the selection is in: a selected wiki link, wiki embed or image;
// or a caret or range inside a link's text (its start counts, its end does
// not: typing there extends the text after the link).
export function linkAtSelection(state) {
  const { selection, doc } = state;
  if (selection instanceof NodeSelection) {
    const kind = NODE_KINDS[selection.node.type.name];
    return kind ? describeNode(selection.node, selection.from, kind) : null;
  }
  const { from, to } = selection;
  if (from >= doc.content.size) return null;
  const link = linkAt(doc, from, ['standard']);
  if (!link || to > link.to) return null;
  return link;
}

// The rectangle of document range [from, to) in the window, as {x, y, width, height}.
export function rectOf(view, from, to) {
  try {
    const dom = view.nodeDOM(from);
    if (to === from + 1 && dom?.getBoundingClientRect && dom.nodeType === 1) return plainRect(dom.getBoundingClientRect());
    const a = view.coordsAtPos(from, 1);
    const b = view.coordsAtPos(Math.max(from, to), -1);
    const left = Math.min(a.left, b.left);
    const top = Math.min(a.top, b.top);
    return { x: left, y: top, width: Math.max(a.right, b.right) - left, height: Math.max(a.bottom, b.bottom) - top };
  } catch {
    return { x: 0, y: 0, width: 0, height: 0 };
  }
}

function plainRect(r) {
  return { x: r.left, y: r.top, width: r.width, height: r.height };
}
