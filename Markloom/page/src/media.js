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
