// Shows images, videos and wiki embeds. The document keeps each source as
// written; what the page loads is its display address from native code
// (see media-sources.js). While that answer is on its way a source relative
// to the document is shown from its own guess of the address; a source that
// names no file, or a remote one (never loaded), shows a placeholder.
import { $view } from '@milkdown/kit/utils';
import { imageSchema } from '@milkdown/kit/preset/commonmark';
import { mediaURL, mediaKindOf, isDirectSource, isRemoteSource, splitAlt } from './media.js';
import { mediaSources } from './media-sources.js';
import { pageContext } from './page-context.js';

function sameSpec(a, b) {
  if (!a || !b) return false;
  return ['src', 'wiki', 'kind', 'alt', 'title', 'width', 'height', 'label'].every((k) => a[k] === b[k]);
}

// The content of one embed element: an <img>, a <video> or a placeholder.
export class MediaEmbed {
  constructor(dom) {
    this.dom = dom;
    this.spec = null;
    this.generation = 0;
    this.renderedFor = -1; // the answers' generation it was shown with
    mediaSources.register(this);
  }

  // spec: { src, wiki, kind ("image" | "video" | "note"), alt, title, width, height, label }
  show(spec) {
    if (sameSpec(spec, this.spec) && this.renderedFor === mediaSources.generation) return;
    this.spec = spec;
    this.render();
  }

  refresh() {
    if (this.spec) this.render();
  }

  destroy() {
    this.generation++;
    mediaSources.unregister(this);
  }

  render() {
    const generation = ++this.generation;
    this.renderedFor = mediaSources.generation;
    const { src, wiki, kind } = this.spec;
    if (kind === 'note') return this.placeholder('note');
    if (!src.trim()) return this.placeholder('missing');
    if (isDirectSource(src)) return this.media(src.trim());
    if (isRemoteSource(src)) return this.placeholder('remote');
    const known = mediaSources.cached(src, wiki);
    if (known !== undefined) return known ? this.media(known) : this.placeholder('missing');
    const local = wiki ? '' : mediaURL(src, pageContext.filePath);
    const guess = local.startsWith('tessaryn-media:') ? local : '';
    if (guess) this.media(guess);
    else this.placeholder('loading');
    mediaSources.resolve(src, wiki).then((url) => {
      if (generation !== this.generation) return;
      if (url) this.media(url);
      else if (url === '' || !guess) this.placeholder('missing');
    });
    return undefined;
  }

  media(url) {
    const { kind, alt, title, width, height } = this.spec;
    const tag = kind === 'video' ? 'video' : 'img';
    let el = this.dom.firstElementChild;
    if (!el || el.tagName.toLowerCase() !== tag) {
      el = document.createElement(tag);
      if (tag === 'video') {
        el.setAttribute('controls', '');
        el.setAttribute('preload', 'metadata');
      }
      this.dom.replaceChildren(el);
    }
    if (el.getAttribute('src') !== url) el.setAttribute('src', url);
    if (tag === 'img') el.setAttribute('alt', alt ?? '');
    setOptional(el, 'title', title);
    setOptional(el, 'width', width);
    setOptional(el, 'height', height);
    this.dom.dataset.state = 'shown';
  }

  placeholder(state) {
    const span = document.createElement('span');
    span.className = 'media-placeholder';
    span.textContent = this.spec.label || this.spec.src || ' ';
    span.title = this.spec.src;
    this.dom.replaceChildren(span);
    this.dom.dataset.state = state;
  }
}

function setOptional(el, name, value) {
  if (value === null || value === undefined || value === '') el.removeAttribute(name);
  else el.setAttribute(name, String(value));
}

// What a standard embed (an image node) shows.
export function imageSpec(node) {
  const { text, width } = splitAlt(node.attrs.alt);
  const src = node.attrs.src ?? '';
  return {
    src,
    wiki: false,
    kind: mediaKindOf(src) === 'video' ? 'video' : 'image',
    alt: text,
    title: node.attrs.title || '',
    width,
    height: null,
    label: text || src,
  };
}

// Node view of an embed; `spec(node)` says what it shows.
export function embedView(node, { type, className, spec }) {
  const dom = document.createElement('span');
  dom.className = className;
  dom.dataset.type = type;
  const embed = new MediaEmbed(dom);
  embed.show(spec(node));
  return {
    dom,
    update: (next) => {
      if (next.type !== node.type) return false;
      node = next;
      embed.show(spec(node));
      return true;
    },
    destroy: () => embed.destroy(),
    ignoreMutation: () => true,
    // A video's own controls take their clicks and keys.
    stopEvent: (event) => event.target?.tagName === 'VIDEO' && !event.type.startsWith('drag'),
  };
}

export const imageView = $view(imageSchema.node, () => (node) => embedView(node, { type: 'image', className: 'media-embed', spec: imageSpec }));
