// Writes the edited top-level blocks of a save together when there are many
// (a command over a whole note makes one of each paragraph): each block's
// rewrite reads its loaded source and then its new text back, and a read
// costs far more to set up than a short block costs to read, more still with
// the definitions of a note full of reference links. Here the loaded sources
// of all of them are read in one go, each block is rewritten taking its new
// text's reading back on trust, and the texts so asked about are read back
// in one go too. A block whose text reads back there as its node is written
// so; any other is left to be rewritten on its own, as it would be anyway,
// so what is written is the same either way.
import { BLOCK_BREAK } from './remark-source.js';
import { endsOpen } from './chunks.js';
import { sameContent } from './block-rewriter.js';

// How many blocks are read in one go: a text of thousands costs the parser
// more for each of them than a few hundred do.
const TOGETHER = 250;

// `edited`: the blocks [{ node, pieces }]; `rewrite(rewriter, node, pieces)`
// rewrites one with the rewriter given, answering { record, text } (null
// when it has no base); `done(node, result)` keeps a block's final result.
export function rewriteTogether(edited, { rewriter, context, rewrite, done }) {
  if (edited.length < 2) return;
  const records = new Set();
  for (const { pieces } of edited) for (const piece of pieces) records.add(piece.record);
  const all = [...records];
  for (let i = 0; i < all.length; i += TOGETHER) rewriter.readOriginsTogether(all.slice(i, i + TOGETHER), context);
  // The rewriter as it is, but for the one question it asks last: whether its text reads back as the node.
  let asked = null;
  const trusting = Object.create(rewriter);
  trusting.readsAs = (text, nodes) => {
    asked = { text, nodes };
    return true;
  };
  const pending = [];
  for (const { node, pieces } of edited) {
    asked = null;
    let result = null;
    try {
      result = rewrite(trusting, node, pieces);
    } catch {
      // (Left to the rewrite on its own, which says why.)
    }
    if (result?.text == null) continue;
    if (!asked) done(node, result);
    else if (asked.text === result.text) pending.push({ node, result, asked });
  }
  const texts = pending.map((p) => p.asked.text);
  const read = [];
  for (let i = 0; i < texts.length; i += TOGETHER) read.push(...readEachTogether(rewriter, texts.slice(i, i + TOGETHER), context));
  pending.forEach((p, i) => {
    const want = [p.asked.nodes].flat();
    const blocks = read[i];
    if (blocks && blocks.length === want.length && blocks.every((b, k) => sameContent(b, want[k], true))) done(p.node, p.result);
  });
}

// The blocks each of `texts` reads as, each text read as though alone (the
// document's definitions it uses in effect), all read at once apart from
// one another; null for a text that may not read so beside others: one
// that could define a label for another, or that ends open and would take
// in what follows it, or whose blocks ran on past it.
export function readEachTogether(rewriter, texts, context) {
  const out = texts.map(() => null);
  const apart = texts.map((text, i) => i).filter((i) => !texts[i].includes(']:') && !endsOpen(texts[i]));
  if (!apart.length) return out;
  const starts = [];
  let joined = '';
  for (const i of apart) {
    starts.push(joined.length);
    joined += `${texts[i]}\n\n${BLOCK_BREAK}\n\n`;
  }
  const suffix = rewriter.suffixFor(joined, context);
  const { doc, groups } = rewriter.read(joined + suffix, null, suffix);
  const blocks = apart.map(() => []);
  const broken = new Set();
  let k = 0;
  for (const group of groups) {
    if (group.start >= joined.length) break;
    while (k + 1 < apart.length && group.start >= starts[k + 1]) k++;
    const end = starts[k] + texts[apart[k]].length;
    if (group.start >= end) continue; // (the break between two)
    if (group.end > end) broken.add(k);
    for (let n = 0; n < group.size; n++) blocks[k].push(doc.child(group.first + n));
  }
  apart.forEach((i, j) => {
    if (!broken.has(j)) out[i] = blocks[j];
  });
  return out;
}
