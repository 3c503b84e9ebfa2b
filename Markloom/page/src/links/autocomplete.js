// Completion of links being typed. Typing "[[" starts a wiki link, "![["
// a wiki embed, "[text](" a link and "![alt](" an embed; native code shows
// the list of files and completes the link with a page call that names the
// position of the opening bracket (or "!"). While the list is open the
// arrow keys, Return/Tab and Escape go to it.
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

// The same links from their start, with the closing bracket when it is there
// already, so a completion replaces all of the typed link.
const TYPED = {
  wikiEmbed: /^!\[\[([^[\]|\r\n\ufffc]*)(?:\]\])?/,
  wiki: /^\[\[([^[\]|\r\n\ufffc]*)(?:\]\])?/,
  embed: /^!\[([^[\]\r\n\ufffc]*)\]\(([^()\s\ufffc]*)\)?/,
  standard: /^\[([^[\]\r\n\ufffc]*)\]\(([^()\s\ufffc]*)\)?/,
};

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

// The typed link of `kind` starting at `pos`: { from, to, label }, or null
// when the text there is not one.
export function typedLinkAt(doc, pos, kind) {
  if (!Number.isInteger(pos) || pos < 0 || pos >= doc.content.size) return null;
  const $pos = doc.resolve(pos);
  if (!$pos.parent.isTextblock) return null;
  const after = $pos.parent.textBetween($pos.parentOffset, $pos.parent.content.size, undefined, '\ufffc');
  const m = TYPED[kind]?.exec(after);
  if (!m) return null;
  return { from: pos, to: pos + m[0].length, label: kind === 'wiki' || kind === 'wikiEmbed' ? '' : m[1] };
}

function mapped(mapping, pos) {
  const result = mapping.mapResult(pos, 1);
  return result.deleted ? -1 : result.pos;
}

const KEYS = { ArrowUp: 'up', ArrowDown: 'down' };

export class LinkAutocomplete {
  constructor({ post }) {
    this.post = post;
    this.active = null; // { kind, from (as reported), pos (now), query }
    this.dismissed = null; // { kind, pos } of a completion the user closed
  }

  // After every transaction: starts, updates or ends the completion.
  update(view, tr) {
    if (this.active) this.active.pos = mapped(tr.mapping, this.active.pos);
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
      if (typed.query !== this.active.query) {
        this.active.query = typed.query;
        this.post('linkAutocompleteQueryUpdate', { kind: typed.kind, query: typed.query, from: this.active.from, rect: this.rect(view) });
      }
      return;
    }
    this.end(true);
    // Only typing starts a completion; moving the caret into a link does not.
    if (!tr.docChanged || tr.getMeta('markloom.fromHost')) return;
    this.active = { kind: typed.kind, from: typed.from, pos: typed.from, query: '' };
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
    this.dismissed = null;
  }

  // Keys for the open list; true when the key was taken.
  keydown(event) {
    if (!this.active || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return false;
    const { kind } = this.active;
    if (KEYS[event.key]) this.post('linkAutocompleteNavigate', { kind, direction: KEYS[event.key] });
    else if (event.key === 'Enter' || event.key === 'Tab') this.post('linkAutocompleteSelect', { kind });
    else if (event.key === 'Escape') this.end(true);
    else return false;
    return true;
  }

  // The typed link that a completion call names by `from`: the one being
  // completed (wherever it is now), else the text at `from` itself.
  typedLink(doc, kind, from) {
    const pos = this.active && this.active.from === from && this.active.kind === kind ? this.active.pos : from;
    return typedLinkAt(doc, pos, kind);
  }

  // Replaces the typed link with what `make(label, marks)` builds (a node or
  // a text node); the caret goes after it.
  complete(view, kind, from, make) {
    const typed = this.typedLink(view.state.doc, kind, from);
    if (!typed) return false;
    const marks = view.state.doc.resolve(typed.from).marksAcross(view.state.doc.resolve(typed.to)) ?? [];
    const node = make(typed.label, marks.filter((m) => m.type.name !== 'link'));
    if (!node) return false;
    this.active = null;
    this.dismissed = null;
    const tr = view.state.tr.replaceWith(typed.from, typed.to, node);
    view.dispatch(tr.scrollIntoView());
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
