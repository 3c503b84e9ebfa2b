// Text pasted from another program (text only, no HTML) is read as Markdown
// by the clipboard plugin's paste handler, which takes the clipboard's text
// and ignores the slice the editor made of it beforehand: one paragraph per
// line, drawn into elements and read back, a third of a second for each
// megabyte pasted. So such a paste goes to the paste handlers at once, with
// an empty slice. Where a handler does use that slice (the table plugin's,
// in a table) or none takes the text (in code), the editor's own paste runs.
import { Plugin } from '@milkdown/kit/prose/state';
import { Slice } from '@milkdown/kit/prose/model';
import { $prose } from '@milkdown/kit/utils';
import { inTable } from './commands.js';

// Whether a paste is text alone, into a place where it is read as Markdown.
function isMarkdownPaste(view, data) {
  if (!data?.getData('text/plain') || data.getData('text/html')) return false;
  const { $from, $to } = view.state.selection;
  return !$from.parent.type.spec.code && !inTable($from) && !inTable($to);
}

function pasteText(view, event) {
  if (view.composing || !view.editable || !isMarkdownPaste(view, event.clipboardData)) return false;
  if (!view.someProp('handlePaste', (handle) => handle(view, event, Slice.empty))) return false;
  event.preventDefault();
  return true;
}

export const textPastePlugin = $prose(() => new Plugin({
  props: {
    handleDOMEvents: {
      paste: (view, event) => pasteText(view, event),
    },
  },
}));
