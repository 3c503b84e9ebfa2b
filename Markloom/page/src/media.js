// Local media are addressed as tessaryn-media URLs: the scheme, an empty
// host, then the file's absolute path percent-encoded as a URL path.

const SCHEME_URL = /^[a-z][a-z0-9+.-]*:/i;

export function encodePath(path) {
  return path.split('/').map((part) => encodeURIComponent(part).replace(/%40/g, '@').replace(/%3A/gi, ':')).join('/');
}

function dirname(filePath) {
  const i = filePath.lastIndexOf('/');
  return i > 0 ? filePath.slice(0, i) : '/';
}

function normalise(path) {
  const out = [];
  for (const part of path.split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') out.pop();
    else out.push(part);
  }
  return '/' + out.join('/');
}

// Maps an image/video source written in the document to the URL the page
// loads: tessaryn-media for local files (relative ones resolved against the
// document's folder), data: unchanged, anything else unchanged (the page's
// Content-Security-Policy keeps network URLs from loading).
export function mediaURL(src, filePath) {
  const value = String(src ?? '').trim();
  if (!value) return value;
  if (value.startsWith('tessaryn-media:') || value.startsWith('data:')) return value;
  if (value.startsWith('file://')) return 'tessaryn-media://' + value.slice('file://'.length).replace(/^[^/]*/, '');
  if (SCHEME_URL.test(value) || value.startsWith('//')) return value;
  let path = value;
  try {
    path = decodeURIComponent(value);
  } catch {
    // a literal % in the name
  }
  path = path.split('#')[0].split('?')[0];
  if (!path.startsWith('/')) {
    if (!filePath) return value;
    path = dirname(filePath) + '/' + path;
  }
  return 'tessaryn-media://' + encodePath(normalise(path));
}

// What an embed shows, by the extension of its source's path (the fragment
// and query left out, compared in lower case).
const IMAGE_EXTENSIONS = new Set(['png', 'jpg', 'jpeg', 'gif', 'webp', 'svg', 'tiff', 'bmp']);
const VIDEO_EXTENSIONS = new Set(['mp4', 'mov', 'webm', 'm4v', 'avi']);

export function extensionOf(src) {
  const path = String(src ?? '').split('#')[0].split('?')[0];
  const name = path.slice(path.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

// "image", "video" or null for a source that is neither.
export function mediaKindOf(src) {
  const ext = extensionOf(src);
  if (IMAGE_EXTENSIONS.has(ext)) return 'image';
  if (VIDEO_EXTENSIONS.has(ext)) return 'video';
  return null;
}

// Sources the page loads as written; remote ones are never loaded (the
// Content-Security-Policy blocks them).
export const isDirectSource = (src) => /^(?:data:|tessaryn-media:)/i.test(String(src ?? '').trim());
export const isRemoteSource = (src) => /^(?:(?:https?|ftp):)?\/\//i.test(String(src ?? '').trim());

// A standard embed keeps its display width after a "|" at the end of its
// alternative text ("A cat|300"), as other Markdown editors write it.
const ALT_WIDTH = /^([\s\S]*)\|(\d+)$/;

export function splitAlt(alt) {
  const m = ALT_WIDTH.exec(String(alt ?? ''));
  return m ? { text: m[1], width: Number(m[2]) } : { text: String(alt ?? ''), width: null };
}

export function joinAlt(text, width) {
  return Number.isInteger(width) && width >= 0 ? `${text}|${width}` : text;
}

// A wiki embed's alias is its size when it reads as a width or width x height.
export function sizeOfAlias(alias) {
  const m = /^(\d+)(?:x(\d+))?$/.exec(String(alias ?? ''));
  return m ? { width: Number(m[1]), height: m[2] === undefined ? null : Number(m[2]) } : null;
}
