// Edits of one link, wiki link or embed (as found by link-model.js), each one
// transaction. Text that would not survive being written back (a line break
// or "]]" inside wiki brackets) is cleaned first.
import { splitAlt, joinAlt } from '../media.js';
import { cleanWikiPart } from './wiki-syntax.js';

const isText = (value) => typeof value === 'string';

// Marks of the link's first piece, with `replace` in place of its link mark.
function marksOf(doc, link, replace = link.mark) {
  if (!link.mark) return doc.nodeAt(link.from)?.marks ?? [];
  const marks = doc.nodeAt(link.from)?.marks ?? [];
  return marks.map((m) => (m.eq(link.mark) ? replace : m)).filter(Boolean);
}

// New attributes for the link's node (nothing happens when they are the same).
function setAttrs(view, link, attrs) {
  const old = link.node.attrs;
  if (Object.keys(attrs).every((k) => attrs[k] === old[k])) return false;
  return dispatch(view, view.state.tr.setNodeMarkup(link.from, null, attrs));
}

function dispatch(view, tr) {
  if (tr.docChanged) view.dispatch(tr);
  return tr.docChanged;
}

// A standard link's destination. Its text becomes `text` only where the text
// followed the destination (it was empty or the old destination itself);
// otherwise, and for an empty `text`, the text stays as the user wrote it.
export function setLinkHref(view, link, href, text) {
  if (!isText(href)) return false;
  const { state } = view;
  const mark = state.schema.marks.link.create({ ...link.mark.attrs, href });
  const tr = state.tr.removeMark(link.from, link.to, link.mark).addMark(link.from, link.to, mark);
  const followsHref = link.text === '' || link.text === link.href;
  if (isText(text) && text !== '' && followsHref && text !== link.text) {
    tr.replaceWith(link.from, link.to, state.schema.text(text, marksOf(state.doc, link, mark)));
  }
  return dispatch(view, tr);
}

export function setWikiTarget(view, link, target) {
  const clean = isText(target) ? cleanWikiPart(target, true) : '';
  if (!clean.trim()) return false;
  return setAttrs(view, link, { ...link.node.attrs, target: clean });
}

// The visible text: a link's text, a wiki link's or wiki embed's alias, an
// image's alternative text (its width kept). A link's text is never emptied
// (the link would vanish with it).
export function setLinkContent(view, link, text) {
  if (!isText(text)) return false;
  const { state } = view;
  const attrs = link.node?.attrs;
  switch (link.kind) {
    case 'standard':
      if (text === '' || text === link.text) return false;
      return dispatch(view, state.tr.replaceWith(link.from, link.to, state.schema.text(text, marksOf(state.doc, link))));
    case 'wiki': {
      const alias = text === attrs.target ? '' : cleanWikiPart(text, false);
      return setAttrs(view, link, { ...attrs, alias });
    }
    case 'embed':
      return setAttrs(view, link, { ...attrs, alt: joinAlt(text, splitAlt(attrs.alt).width) });
    case 'wikiEmbed':
      return setAttrs(view, link, { ...attrs, alias: cleanWikiPart(text, false) });
    default:
      return false;
  }
}

export function unlink(view, link) {
  const { state } = view;
  if (link.kind === 'standard') return dispatch(view, state.tr.removeMark(link.from, link.to, link.mark));
  if (link.kind === 'wiki') {
    const text = link.node.attrs.alias || link.node.attrs.target;
    return dispatch(view, state.tr.replaceWith(link.from, link.to, state.schema.text(text, link.node.marks)));
  }
  return false;
}

export function deleteLink(view, link) {
  return dispatch(view, view.state.tr.delete(link.from, link.to));
}

// Attributes of an embed: "src", "alt" (text) and "width" (integer, or null
// for none) of an image; "target" and "alias" of a wiki embed. Other keys
// and values of another type are left alone.
export function setEmbedAttrs(view, link, changes) {
  if (!changes || typeof changes !== 'object') return false;
  const attrs = { ...link.node.attrs };
  if (link.kind === 'embed') {
    const alt = splitAlt(attrs.alt);
    if (isText(changes.src) && changes.src.trim()) attrs.src = changes.src.trim();
    if (isText(changes.alt)) alt.text = changes.alt;
    if (changes.width === null || (Number.isInteger(changes.width) && changes.width >= 0)) alt.width = changes.width;
    attrs.alt = joinAlt(alt.text, alt.width);
  } else if (link.kind === 'wikiEmbed') {
    const target = isText(changes.target) ? cleanWikiPart(changes.target, true) : '';
    if (target.trim()) attrs.target = target;
    if (isText(changes.alias)) attrs.alias = cleanWikiPart(changes.alias, false);
  } else {
    return false;
  }
  return setAttrs(view, link, attrs);
}
