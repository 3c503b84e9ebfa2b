// The page side of link editing: reports the link the caret is in
// ("linkFocus", "linkBlur", "linkRectUpdate"), follows links that are
// Ctrl-clicked ("openUrl", "openWikiLink"; a plain click in a read-only
// page), runs the completion of links being typed, and carries out the link
// calls of native code.
import { NodeSelection, TextSelection } from '@milkdown/kit/prose/state';
import { linkAt, linkAtSelection, rectOf } from './link-model.js';
import { LinkAutocomplete, completions } from './autocomplete.js';
import * as edits from './link-edits.js';
import { pageContext } from '../page-context.js';
import { linksSelection } from '../commands.js';

const sameRect = (a, b) => a && b && a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

function mapped(mapping, pos, assoc = 1) {
  const result = mapping.mapResult(pos, assoc);
  return result.deleted ? -1 : result.pos;
}

export class LinkSession {
  constructor({ post, readOnly }) {
    this.post = post;
    this.readOnly = readOnly;
    this.view = null;
    this.autocomplete = new LinkAutocomplete({ post });
    this.focus = null; // { kind, href, from (as reported), pos (now), rect }
    // Links "insert link" made, until the document is replaced: { from, to,
    // text, placeholder }. One made on an empty selection holds placeholder
    // text, which goes with it when it is abandoned; either kind goes again
    // when its popover is left without a destination.
    this.made = [];
    this.quiet = false;
  }

  attach(view, win) {
    this.view = view;
    pageContext.linkKeys = (event) => this.autocomplete.keydown(event);
    view.dom.addEventListener('click', (e) => this.onClick(e));
    view.dom.addEventListener('auxclick', (e) => {
      if (e.target?.closest?.('a[href]')) e.preventDefault();
    });
    win.addEventListener('resize', () => this.updateRect());
  }

  // After every transaction of the editor.
  onTransaction(tr) {
    if (this.focus) this.focus.pos = mapped(tr.mapping, this.focus.pos);
    // A made link's range takes in what is typed over or at the ends of its
    // text: keys can reach the page before the call that ends its popover.
    if (tr.docChanged) {
      this.made = this.made
        .map((p) => ({ ...p, from: mapped(tr.mapping, p.from, -1), to: mapped(tr.mapping, p.to, 1) }))
        .filter((p) => p.from >= 0 && p.to > p.from);
    }
    this.autocomplete.update(this.view, tr);
    this.updateFocus();
  }

  // A new document: nothing is focused or being completed.
  reset() {
    this.autocomplete.reset();
    if (this.focus) this.post('linkBlur', { kind: this.focus.kind });
    this.focus = null;
    this.made = [];
  }

  updateFocus() {
    const view = this.view;
    const link = this.readOnly() ? null : linkAtSelection(view.state);
    const current = this.focus;
    const same = link && current && current.kind === link.kind && current.pos === link.from && current.href === link.href;
    if (same) {
      this.updateRect();
      return;
    }
    // After a link call the popover that made it has closed or stays on the
    // link it edited: the new state is taken without a report.
    if (!this.quiet) {
      if (current) this.post('linkBlur', { kind: current.kind });
    }
    this.focus = null;
    if (!link) return;
    const rect = rectOf(view, link.from, link.to);
    this.focus = { kind: link.kind, href: link.href, from: link.from, pos: link.from, rect };
    if (this.quiet) return;
    const payload = { kind: link.kind, href: link.href, text: link.text, from: link.from, to: link.to, rect };
    if (link.width !== undefined) payload.width = link.width;
    payload.nodeType = link.nodeType;
    if (link.shows) payload.shows = link.shows;
    this.post('linkFocus', payload);
  }

  updateRect() {
    const focus = this.focus;
    if (!focus || focus.pos < 0) return;
    const link = linkAt(this.view.state.doc, focus.pos, [focus.kind]);
    if (!link) return;
    const rect = rectOf(this.view, link.from, link.to);
    if (sameRect(rect, focus.rect)) return;
    focus.rect = rect;
    this.post('linkRectUpdate', { kind: focus.kind, rect });
  }

  // "clearLinkFocusCache": the focused link is reported again next time.
  clearFocusCache() {
    this.focus = null;
  }

  // The link of `kinds` that native code names by `from`: the focused link
  // wherever it is now when `from` is the position it was reported at.
  find(from, kinds) {
    if (!Number.isInteger(from)) return null;
    const doc = this.view.state.doc;
    const focus = this.focus;
    if (focus && focus.from === from && focus.pos >= 0 && kinds.includes(focus.kind)) {
      const link = linkAt(doc, focus.pos, kinds);
      if (link) return link;
    }
    return linkAt(doc, from, kinds);
  }

  // Runs a link call on the link named by `from`.
  edit(from, kinds, fn) {
    if (this.readOnly()) return false;
    const link = this.find(from, kinds);
    if (!link) return false;
    this.quiet = true;
    try {
      return fn(this.view, link);
    } finally {
      this.quiet = false;
    }
  }

  // "insertLink": remembers the link it makes. With the caret in a link, or
  // a wiki link or picture selected whole, there is nothing to make: that
  // link is reported again, so that its popover opens.
  insertLink(insert) {
    const view = this.view;
    const { selection } = view.state;
    if ((selection.empty || selection instanceof NodeSelection) && linkAtSelection(view.state)) {
      this.focus = null;
      this.updateFocus();
      return;
    }
    const placeholder = !linksSelection(view.state);
    insert(view);
    const { from, to } = view.state.selection;
    if (to > from) this.made.push({ at: from, from, to, text: view.state.doc.textBetween(from, to), placeholder });
  }

  isPlaceholder(link) {
    return this.made.some((p) => p.placeholder && p.from === link.from && p.to === link.to && p.text === link.text);
  }

  // "dismissLink": the popover of the link reported at `from` was left
  // without an edit. A link "insert link" made that still has no destination
  // goes again, as it came: its placeholder text with it; text that was
  // selected, or typed over the placeholder, stays, unlinked.
  dismissLink(from) {
    if (this.readOnly() || !Number.isInteger(from)) return false;
    const latest = [...this.made].reverse();
    const made = latest.find((p) => p.at === from) ?? latest.find((p) => p.from <= from && from < p.to);
    if (!made) return false;
    const { state } = this.view;
    const untargeted = [];
    state.doc.nodesBetween(made.from, made.to, (node) => {
      const mark = node.isText && node.marks.find((m) => m.type.name === 'link' && !m.attrs.href);
      if (mark && !untargeted.some((m) => m.eq(mark))) untargeted.push(mark);
    });
    if (!untargeted.length) return false;
    this.made = this.made.filter((p) => p !== made);
    const link = linkAt(state.doc, made.from, ['standard']);
    const whole = link && link.from === made.from && link.to === made.to && !link.href;
    const tr = state.tr;
    if (made.placeholder && whole && link.text === made.text) tr.delete(made.from, made.to);
    else for (const mark of untargeted) tr.removeMark(made.from, made.to, mark);
    this.quiet = true;
    try {
      this.view.dispatch(tr);
    } finally {
      this.quiet = false;
    }
    return true;
  }

  removePlaceholderLink(from) {
    return this.edit(from, ['standard'], (view, link) => (this.isPlaceholder(link) ? edits.deleteLink(view, link) : edits.unlink(view, link)));
  }

  // A wiki link being abandoned: "[[]]" typed by "insert wiki link" goes
  // away; a wiki link node keeps its text.
  removePlaceholderWikiLink(from) {
    const view = this.view;
    if (this.readOnly() || !Number.isInteger(from) || from < 0) return false;
    const doc = view.state.doc;
    if (from + 4 <= doc.content.size && doc.textBetween(from, from + 4) === '[[]]') {
      view.dispatch(view.state.tr.delete(from, from + 4));
      return true;
    }
    return this.edit(from, ['wiki'], (v, link) => edits.unlink(v, link));
  }

  // Completion calls: the typed link at `from` becomes a link or an embed.
  complete(kind, from, make) {
    if (this.readOnly()) return false;
    return this.autocomplete.complete(this.view, kind, from, make(this.view.state.schema));
  }

  // "dismissLinkAutocomplete": the list closed without a file chosen.
  dismissAutocomplete() {
    const { schema } = this.view.state;
    const types = { wiki: 'wiki_link', wikiEmbed: 'wiki_embed' };
    const make = (kind, target) => (this.readOnly() ? () => null : completions.wiki(schema, types[kind], target, ''));
    return this.autocomplete.dismiss(this.view, make);
  }

  // The table of link calls.
  methods() {
    const text = (v) => (typeof v === 'string' ? v : null);
    return {
      completeLink: (href, from, label) => text(href) !== null && this.complete('standard', from, (s) => completions.link(s, href, text(label) ?? '')),
      completeLinkEmbed: (src, from) => text(src) !== null && this.complete('embed', from, (s) => completions.embed(s, src)),
      completeWikiLink: (target, alias, from) => text(target) !== null && this.complete('wiki', from, (s) => completions.wiki(s, 'wiki_link', target, text(alias) ?? '')),
      completeWikiEmbed: (target, alias, from) => text(target) !== null && this.complete('wikiEmbed', from, (s) => completions.wiki(s, 'wiki_embed', target, text(alias) ?? '')),
      dismissLinkAutocomplete: () => this.dismissAutocomplete(),
      // The placeholder text of "insert link" counts as no text of its own.
      updateLinkHref: (from, _to, href, label) => this.edit(from, ['standard'], (v, link) => edits.setLinkHref(v, this.isPlaceholder(link) ? { ...link, text: '' } : link, href, label)),
      updateWikiLinkTarget: (from, _to, target) => this.edit(from, ['wiki'], (v, link) => edits.setWikiTarget(v, link, target)),
      updateLinkContent: (from, label) => this.edit(from, ['standard', 'wiki', 'embed', 'wikiEmbed'], (v, link) => edits.setLinkContent(v, link, label)),
      removeLink: (from) => this.edit(from, ['standard'], (v, link) => edits.unlink(v, link)),
      removeWikiLink: (from) => this.edit(from, ['wiki'], (v, link) => edits.unlink(v, link)),
      removePlaceholderLink: (from) => this.removePlaceholderLink(from),
      removePlaceholderWikiLink: (from) => this.removePlaceholderWikiLink(from),
      dismissLink: (from) => this.dismissLink(from),
      updateEmbedAttrs: (from, attrs) => this.edit(from, ['embed', 'wikiEmbed'], (v, link) => edits.setEmbedAttrs(v, link, attrs)),
      removeEmbedNode: (from) => this.edit(from, ['embed', 'wikiEmbed'], (v, link) => edits.deleteLink(v, link)),
      clearLinkFocusCache: () => this.clearFocusCache(),
    };
  }

  // Ctrl-click (or any click in a read-only page) follows a link; the page
  // itself never navigates. The click that follows it selects nothing: the
  // engine's Ctrl-click selects the link (or its paragraph), and what is typed
  // next, as the linked note opens or after a link that cannot be opened, would
  // replace it. The caret goes just after the link.
  onClick(event) {
    const el = event.target?.closest?.('[data-type="wiki_link"], [data-type="wiki_embed"], [data-type="image"], a[href]');
    if (!el || !this.view.dom.contains(el)) return;
    if (el.matches('a[href]')) event.preventDefault();
    if (!(event.ctrlKey || event.metaKey || this.readOnly())) return;
    const link = this.linkOfElement(el);
    if (!link) return;
    event.preventDefault();
    if (!this.readOnly()) {
      const { state } = this.view;
      this.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, link.to)));
    }
    if (link.kind === 'wiki' || link.kind === 'wikiEmbed') {
      const payload = { target: link.node.attrs.target };
      if (link.node.attrs.alias) payload.alias = link.node.attrs.alias;
      this.post('openWikiLink', payload);
    } else if (link.href) {
      this.post('openUrl', { url: link.href });
    }
  }

  linkOfElement(el) {
    let pos;
    try {
      pos = this.view.posAtDOM(el, 0);
    } catch {
      return null;
    }
    const doc = this.view.state.doc;
    return linkAt(doc, pos) ?? (pos > 0 ? linkAt(doc, pos - 1, ['wiki', 'wikiEmbed', 'embed']) : null);
  }
}
