// Completion of links being typed. Typing "[[" starts a wiki link, "![["
// a wiki embed, "[text](" a link and "![alt](" an embed; native code shows
// the list of files and completes the link with a page call that names the
// position of the opening bracket (or "!"). While the list is open the
// arrow keys, Return/Tab and Escape go to it. The link completed is what was
// typed from its opening bracket to the caret (the caret as Return or Tab
// left it), and a closing bracket right after it: nothing after it.
import { rectOf } from './link-model.js';
import { cleanWikiPart } from './wiki-syntax.js';

// The link being typed right before the caret, one pattern per kind (the
// embeds first: they end like their links). The query is what is typed after
// "[[" or "](".
const TYPING = [
  { kind: 'wikiEmbed', pattern: /!\[\[([^[\]|\r\n\ufffc]*)$/, query: 1 },
  { kind: 'wiki', pattern: /\[\[([^[\]|\r\n\ufffc]*)$/, query: 1 },
  { kind: 'embed', pattern: /!\[([^[\]\r\n\ufffc]*)\]\(([^()\s\ufffc]*)$/, query: 2 },
  { kind: 'standard', pattern: /\[([^[\]\r\n\ufffc]*)\]\(([^()\s\ufffc]*)$/, query: 2 },
];
const PATTERNS = Object.fromEntries(TYPING.map((typing) => [typing.kind, typing]));

// What closes a link of each kind; a completion takes it in when it stands
// right after what was typed.
const CLOSING = { wikiEmbed: ']]', wiki: ']]', embed: ')', standard: ')' };

const TYPED_LIMIT = 400;

const inCode = (state, pos) => state.doc.resolve(pos).parent.type.spec.code || (state.doc.nodeAt(pos)?.marks ?? []).some((m) => m.type.spec.code);

// { kind, from, query } of the link typed before the caret, or null.
export function typingContext(state) {
  const { selection } = state;
  if (!selection.empty) return null;
  const $head = selection.$head;
  if (!$head.parent.isTextblock || $head.parent.type.spec.code) return null;
  // A link being typed is short: only the text just before the caret is read.
  const offset = Math.max(0, $head.parentOffset - TYPED_LIMIT);
  const before = $head.parent.textBetween(offset, $head.parentOffset, undefined, '\ufffc');
  for (const { kind, pattern, query } of TYPING) {
    const m = pattern.exec(before);
    if (!m) continue;
    const from = $head.start() + offset + m.index;
    if (inCode(state, from)) return null;
    return { kind, from, query: m[query] };
  }
  return null;
}

// The typed link of `kind` from `from` to `end`: { from, to, label, query },
// or null when the text there is not one. It is what was typed from its
// opening bracket to `end` (where the caret was), and the closing bracket
// when that follows right after: nothing after it is part of it.
export function typedLinkAt(doc, from, end, kind) {
  const typing = PATTERNS[kind];
  if (!typing || !Number.isInteger(from) || !Number.isInteger(end) || from < 0 || end <= from || end > doc.content.size) return null;
  const $from = doc.resolve(from);
  if (!$from.parent.isTextblock || !$from.sameParent(doc.resolve(end))) return null;
  const typed = doc.textBetween(from, end, undefined, '\ufffc');
  const m = typing.pattern.exec(typed);
  if (!m || m.index !== 0) return null;
  const closing = CLOSING[kind];
  const closed = end + closing.length <= $from.end() && doc.textBetween(end, end + closing.length, undefined, '\ufffc') === closing;
  const label = kind === 'wiki' || kind === 'wikiEmbed' ? '' : m[1];
  return { from, to: closed ? end + closing.length : end, label, query: m[typing.query] };
}

function mapped(mapping, pos) {
  const result = mapping.mapResult(pos, 1);
  return result.deleted ? -1 : result.pos;
}

// Marks a completed link does not take from the text it replaces.
const NOT_CARRIED = new Set(['link', 'wiki_typing']);

const KEYS = { ArrowUp: 'up', ArrowDown: 'down' };

export class LinkAutocomplete {
  constructor({ post }) {
    this.post = post;
    // { kind, from (as reported), pos (now), end (the caret), query } of the
    // completion being typed.
    this.active = null;
    // The same of a completion whose list Return or Tab has chosen from,
    // until native code completes it or finds nothing to choose: what is
    // typed meanwhile follows the link, and the link ends where the caret
    // was when the key was pressed.
    this.chosen = null;
    this.dismissed = null; // { kind, pos } of a completion the user closed
  }

  // After every transaction: starts, updates or ends the completion.
  update(view, tr) {
    for (const entry of [this.active, this.chosen]) {
      if (!entry) continue;
      entry.pos = mapped(tr.mapping, entry.pos);
      entry.end = tr.mapping.map(entry.end, -1);
    }
    if (this.dismissed) this.dismissed.pos = mapped(tr.mapping, this.dismissed.pos);
    const typed = view.editable ? typingContext(view.state) : null;
    if (!typed) {
      this.end(true);
      this.dismissed = null;
      return;
    }
    const same = (other) => other && other.kind === typed.kind && other.pos === typed.from;
    if (same(this.dismissed)) return;
    this.dismissed = null;
    if (same(this.active)) {
      this.active.end = view.state.selection.head;
      if (typed.query !== this.active.query) {
        this.active.query = typed.query;
        this.post('linkAutocompleteQueryUpdate', { kind: typed.kind, query: typed.query, from: this.active.from, rect: this.rect(view) });
      }
      return;
    }
    this.end(true);
    // Only typing starts a completion; moving the caret into a link does not.
    if (!tr.docChanged || tr.getMeta('markloom.fromHost')) return;
    const { head } = view.state.selection;
    this.active = { kind: typed.kind, from: typed.from, pos: typed.from, end: head, query: '' };
    this.post('linkAutocomplete', { kind: typed.kind, from: typed.from, rect: this.rect(view) });
    if (typed.query) {
      this.active.query = typed.query;
      this.post('linkAutocompleteQueryUpdate', { kind: typed.kind, query: typed.query, from: typed.from, rect: this.rect(view) });
    }
  }

  rect(view) {
    return rectOf(view, this.active.pos, view.state.selection.head);
  }

  // Ends the completion; `report` tells native code.
  end(report) {
    if (!this.active) return;
    const { kind, pos } = this.active;
    this.active = null;
    this.dismissed = { kind, pos };
    if (report) this.post('linkAutocompleteDismiss', { kind });
  }

  // Forgets everything (another document).
  reset() {
    this.end(true);
    this.chosen = null;
    this.dismissed = null;
  }

  // Keys for the open list; true when the key was taken.
  keydown(event) {
    if (!this.active || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return false;
    const { kind } = this.active;
    if (KEYS[event.key]) this.post('linkAutocompleteNavigate', { kind, direction: KEYS[event.key] });
    else if (event.key === 'Enter' || event.key === 'Tab') this.choose();
    else if (event.key === 'Escape') this.end(true);
    else return false;
    return true;
  }

  // Return or Tab: native code completes the link with the row chosen.
  choose() {
    const { kind } = this.active;
    this.chosen = this.active;
    this.end(false);
    this.post('linkAutocompleteSelect', { kind });
  }

  // The typed link that a completion call names by `from`: the one chosen or
  // being completed (wherever it is now), else the one typed before the caret.
  typedLink(state, kind, from) {
    const entry = [this.chosen, this.active].find((e) => e && e.from === from && e.kind === kind);
    if (entry) return entry.pos < 0 ? null : typedLinkAt(state.doc, entry.pos, entry.end, kind);
    const { selection } = state;
    return selection.empty ? typedLinkAt(state.doc, from, selection.head, kind) : null;
  }

  // Completes the typed link named by `from` (see replace).
  complete(view, kind, from, make) {
    const typed = this.typedLink(view.state, kind, from);
    return typed ? this.replace(view, typed, make) : false;
  }

  // Native code closed the list without completing. After Return or Tab on
  // a list with nothing to choose (no file matches), a wiki link or embed
  // names what was typed (a note that does not exist yet), as typing its
  // closing "]]" would; `makeWiki(kind, target)` builds it.
  dismiss(view, makeWiki) {
    const chosen = this.chosen;
    this.end(false);
    this.chosen = null;
    if (!chosen || (chosen.kind !== 'wiki' && chosen.kind !== 'wikiEmbed') || chosen.pos < 0) return false;
    const typed = typedLinkAt(view.state.doc, chosen.pos, chosen.end, chosen.kind);
    return typed ? this.replace(view, typed, makeWiki(chosen.kind, typed.query)) : false;
  }

  // Replaces the typed link with what `make(label, marks)` builds (a node or
  // a text node); a caret in it goes after it.
  replace(view, typed, make) {
    const { doc } = view.state;
    const marks = doc.resolve(typed.from).marksAcross(doc.resolve(typed.to)) ?? [];
    const node = make(typed.label, marks.filter((m) => !NOT_CARRIED.has(m.type.name)));
    if (!node) return false;
    this.active = null;
    this.chosen = null;
    this.dismissed = null;
    view.dispatch(view.state.tr.replaceWith(typed.from, typed.to, node).scrollIntoView());
    return true;
  }
}

// Builders of the completed links.
export const completions = {
  link: (schema, href, text) => (label, marks) => {
    const shown = label || text || href;
    return shown ? schema.text(shown, [...marks, schema.marks.link.create({ href })]) : null;
  },
  embed: (schema, src) => (label) => schema.nodes.image.create({ src, alt: label }),
  wiki: (schema, type, target, alias) => (_label, marks) => {
    const clean = cleanWikiPart(target, true);
    if (!clean.trim()) return null;
    const shown = cleanWikiPart(alias ?? '', false);
    return schema.nodes[type].create({ target: clean, alias: shown === clean ? '' : shown }, null, marks);
  },
};
