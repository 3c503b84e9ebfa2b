// "Insert wiki link" types "[[]]" with the caret between the brackets, for a
// name typed there or chosen from the completion. Typed by hand, the closing
// "]]" makes the link; here they are there from the start, so the name typed
// between them becomes a link once the caret leaves the brackets (a note
// that does not exist yet included), as "[[name]]" typed by hand does.
import { Plugin, PluginKey, TextSelection } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';

// The brackets the command made, as { from, to } around "[[" … "]]", while
// they are text.
const madeKey = new PluginKey('markloom-wiki-command');

const NAMED = /^\[\[([^[\]|\r\n]+)(?:\|([^[\]\r\n]+))?\]\]$/;
const BRACKETED = /^\[\[[^\r\n]*\]\]$/;

export function insertWikiLink(view) {
  const { from } = view.state.selection;
  const tr = view.state.tr.insertText('[[]]');
  tr.setSelection(TextSelection.create(tr.doc, from + 2));
  tr.setMeta(madeKey, { from, to: from + 4 });
  view.dispatch(tr);
  return true;
}

function mapped(tr, made) {
  const from = tr.mapping.mapResult(made.from, 1);
  const to = tr.mapping.mapResult(made.to, -1);
  return from.deleted || to.deleted || to.pos - from.pos < 4 ? null : { from: from.pos, to: to.pos };
}

// The text of the brackets when they still stand in one block, else null.
function bracketed(doc, { from, to }) {
  const $from = doc.resolve(from);
  if (!$from.parent.isTextblock || !$from.sameParent(doc.resolve(to))) return null;
  const text = doc.textBetween(from, to, undefined, '\ufffc');
  return BRACKETED.test(text) ? text : null;
}

export const wikiCommandPlugin = $prose(() => new Plugin({
  key: madeKey,
  state: {
    init: () => null,
    apply(tr, made) {
      const meta = tr.getMeta(madeKey);
      if (meta !== undefined) return meta;
      return made && tr.docChanged ? mapped(tr, made) : made;
    },
  },
  appendTransaction(_transactions, _old, state) {
    const made = madeKey.getState(state);
    if (!made) return null;
    const text = bracketed(state.doc, made);
    const { from, to } = state.selection;
    if (text && from >= made.from + 2 && to <= made.to - 2) return null;
    const tr = state.tr.setMeta(madeKey, null);
    const named = text && NAMED.exec(text);
    const $from = state.doc.resolve(made.from);
    if (!named || $from.parent.type.spec.code || $from.marks().some((m) => m.type.spec.code)) return tr;
    const link = state.schema.nodes.wiki_link.create({ target: named[1], alias: named[2] ?? '' }, null, $from.marks());
    return tr.replaceWith(made.from, made.to, link);
  },
}));
