// Display addresses of media sources, resolved by native code. Sources are
// sent as written (fragment included), batched per turn of the event loop in
// one "resolveMediaSrcs" request; every answer is one {url} per request, in
// order ("" for a source that names no file). Answers are kept until
// "refreshMediaSources", which asks again for every shown embed.

const keyOf = (src, wiki) => `${wiki ? 'w' : 's'}:${src}`;

export class MediaSources {
  constructor() {
    this.request = null; // (type, payload) => Promise of the reply
    this.answers = new Map(); // key -> url ("" when not found)
    this.waiting = new Map(); // key -> { src, wiki, resolvers: [] }
    this.views = new Set(); // shown embeds, each with refresh()
    this.scheduled = false;
    // Answers to a request sent before a reset or refresh are not kept.
    this.generation = 0;
  }

  // The known display address ("" when native code found none), or undefined.
  cached(src, wiki = false) {
    return this.answers.get(keyOf(src, wiki));
  }

  // Resolves to the display address, "" when the source names no file, or
  // null when native code gave no answer (no handler, or the request timed
  // out).
  resolve(src, wiki = false) {
    const key = keyOf(src, wiki);
    if (this.answers.has(key)) return Promise.resolve(this.answers.get(key));
    if (!this.request) return Promise.resolve(null);
    return new Promise((resolve) => {
      const entry = this.waiting.get(key) ?? { src, wiki, resolvers: [] };
      entry.resolvers.push(resolve);
      this.waiting.set(key, entry);
      if (!this.scheduled) {
        this.scheduled = true;
        setTimeout(() => this.flush(), 0);
      }
    });
  }

  async flush() {
    this.scheduled = false;
    const entries = [...this.waiting.entries()];
    this.waiting.clear();
    if (!entries.length) return;
    const requests = entries.map(([, e]) => (e.wiki ? { src: e.src, wiki: true } : { src: e.src }));
    const generation = this.generation;
    let reply;
    try {
      reply = await this.request('resolveMediaSrcs', { requests });
    } catch {
      reply = undefined;
    }
    const responses = Array.isArray(reply?.responses) ? reply.responses : null;
    entries.forEach(([key, entry], i) => {
      const url = typeof responses?.[i]?.url === 'string' ? responses[i].url : null;
      if (url !== null && generation === this.generation) this.answers.set(key, url);
      for (const resolve of entry.resolvers) resolve(url);
    });
  }

  register(view) {
    this.views.add(view);
  }

  unregister(view) {
    this.views.delete(view);
  }

  // Forgets every answer (another document: relative sources mean other files).
  reset() {
    this.generation++;
    this.answers.clear();
  }

  // Shows again, with the answers now in force, every embed shown before the
  // last reset (the editor keeps the views of unchanged nodes).
  renderStale() {
    for (const view of [...this.views]) if (view.renderedFor !== this.generation) view.refresh();
  }

  // Forgets every answer and asks again for what is shown.
  refresh() {
    this.reset();
    this.renderStale();
  }
}

export const mediaSources = new MediaSources();
