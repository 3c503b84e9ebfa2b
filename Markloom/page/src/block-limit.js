// Native code opens a note only while each of its paragraphs and code blocks
// holds at most a given length of text (what the page lays out, without the
// addresses of links and pictures), so the page never lets what the user adds
// at once (a paste, a drop, text put in by a command) make a block longer than
// half of that: written back with its markup and escapes, such a block stays
// within what opens again. Typing adds too little at a time to get there.
// Edits made for native code (loading, a reload from disk) are never refused.
import { Plugin, PluginKey } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';

// Half of what native code opens (16 MB, in UTF-8 bytes).
export const LONGEST_ADDED_BLOCK_BYTES = 8 * 1024 * 1024;
// An edit that adds less text than this is typing, and never refused.
const TYPED = 1024;

// The length of a textblock's text in UTF-8 bytes, an inline node counted as
// one; an estimate from its size where that cannot reach `limit`.
function textBytes(node, limit) {
  if (node.content.size * 3 <= limit) return node.content.size;
  let bytes = 0;
  node.forEach((child) => {
    if (!child.isText) {
      bytes += 1;
      return;
    }
    const text = child.text;
    for (let i = 0; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c < 0x80) bytes += 1;
      else if (c < 0x800) bytes += 2;
      else if (c >= 0xd800 && c < 0xdc00) {
        bytes += 4;
        i++;
      } else bytes += 3;
    }
  });
  return bytes;
}

// Whether `tr` makes a textblock in the stretch it changed longer than `limit`
// by adding a paste's worth of text.
export function addsTooLongBlock(tr, before, limit = LONGEST_ADDED_BLOCK_BYTES) {
  if (!tr.docChanged || tr.getMeta('markloom.fromHost') || tr.getMeta('markloom.loading')) return false;
  if (tr.doc.content.size - before.content.size < TYPED) return false;
  const start = before.content.findDiffStart(tr.doc.content);
  if (start == null) return false;
  // Where the change repeats text beside it, its two ends can pass each other.
  const { b } = before.content.findDiffEnd(tr.doc.content);
  const from = Math.min(start, b);
  const to = Math.min(tr.doc.content.size, Math.max(start, b, from + 1));
  let tooLong = false;
  tr.doc.nodesBetween(from, to, (node) => {
    if (tooLong) return false;
    if (!node.isTextblock) return true;
    tooLong = textBytes(node, limit) > limit;
    return false;
  });
  return tooLong;
}

const blockLimitKey = new PluginKey('markloom-block-limit');

// Refuses such edits; `refused(limit)` is told of each.
export function blockLimitPlugin(refused) {
  return $prose(() => new Plugin({
    key: blockLimitKey,
    filterTransaction(tr, state) {
      if (!addsTooLongBlock(tr, state.doc)) return true;
      refused(LONGEST_ADDED_BLOCK_BYTES);
      return false;
    },
  }));
}
