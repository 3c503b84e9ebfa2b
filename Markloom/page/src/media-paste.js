// Pasted and dropped media are native code's to store. A paste that holds
// files or only image data asks native code ("pasteMedia"); when it took the
// content ({handled: true}) the page inserts nothing itself, otherwise the
// text of the paste is pasted as usual. Dropped files are never inserted by
// the page (native code handles file drops).
import { Plugin } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';
import { pageContext } from './page-context.js';

const hasFiles = (data) => [...(data?.types ?? [])].includes('Files') || [...(data?.items ?? [])].some((item) => item.kind === 'file');

// Whether a paste is media for native code: file URLs, or files and image
// data without text (a rich-text copy often carries a picture of itself).
export function isMediaPaste(data) {
  if (!data) return false;
  const uris = [...(data.types ?? [])].includes('text/uri-list') ? data.getData('text/uri-list') : '';
  if (/^file:/im.test(uris)) return true;
  return hasFiles(data) && !data.getData('text/plain').trim();
}

function pasteMedia(view, event) {
  const data = event.clipboardData;
  if (!view.editable || !pageContext.request || !isMediaPaste(data)) return false;
  event.preventDefault();
  const html = data.getData('text/html');
  const text = data.getData('text/plain');
  pageContext.request('pasteMedia', {}).then((reply) => {
    if (reply?.handled === true || !view.editable) return;
    if (html) view.pasteHTML(html);
    else if (text) view.pasteText(text);
  });
  return true;
}

export const mediaPastePlugin = $prose(() => new Plugin({
  props: {
    handleDOMEvents: {
      paste: (view, event) => pasteMedia(view, event),
      drop: (_view, event) => {
        if (!hasFiles(event.dataTransfer)) return false;
        event.preventDefault();
        return true;
      },
    },
  },
}));
