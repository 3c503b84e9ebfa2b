// Lines up the children of an old and a new version of a node so that each
// new child can be written from the source of its old counterpart.

const LCS_LIMIT = 200;

function same(a, b) {
  return a === b || a.eq(b);
}

// For each new child, the index of its old counterpart or -1. Children that
// did not change are paired at both ends, then children kept as the very same
// node, then the remaining ones of the same kind, in order. With `ordered`,
// the pairs keep the order of the old children (what an in-place rewrite
// needs); otherwise a child moved elsewhere is still found.
export function pairChildren(oldKids, newKids, { ordered = true } = {}) {
  const n = newKids.length;
  const m = oldKids.length;
  const pair = new Array(n).fill(-1);
  let p = 0;
  while (p < n && p < m && same(newKids[p], oldKids[p])) {
    pair[p] = p;
    p++;
  }
  let s = 0;
  while (s < n - p && s < m - p && same(newKids[n - 1 - s], oldKids[m - 1 - s])) {
    pair[n - 1 - s] = m - 1 - s;
    s++;
  }
  const byIdentity = new Map();
  for (let j = p; j < m - s; j++) byIdentity.set(oldKids[j], j);
  let last = p - 1;
  for (let i = p; i < n - s; i++) {
    const j = byIdentity.get(newKids[i]);
    if (j === undefined || (ordered && j <= last)) continue;
    pair[i] = j;
    last = j;
  }
  // Between consecutive pairs that keep their order, pair the rest by kind.
  const used = new Set(pair.filter((j) => j >= 0));
  let prevNew = p - 1;
  let prevOld = p - 1;
  for (let i = p; i <= n - s; i++) {
    const anchor = i === n - s ? m - s : pair[i];
    if (i < n - s && (anchor < 0 || anchor <= prevOld)) continue;
    pairByKind(oldKids, newKids, pair, used, prevOld + 1, anchor, prevNew + 1, i);
    prevNew = i;
    prevOld = anchor;
  }
  return pair;
}

// How much of two texts is the same at their ends: the shared start and end,
// as a share of the longer text (1 for two empty texts).
export function likeness(a, b) {
  const longer = Math.max(a.length, b.length);
  if (!longer) return 1;
  const shorter = Math.min(a.length, b.length);
  let start = 0;
  while (start < shorter && a.charCodeAt(start) === b.charCodeAt(start)) start++;
  let end = 0;
  while (end < shorter - start && a.charCodeAt(a.length - 1 - end) === b.charCodeAt(b.length - 1 - end)) end++;
  return (start + end) / longer;
}

// What a node shows, its pictures, links to notes and formulas included.
function shownText(node) {
  if (node.isText) return node.text;
  return node.textBetween(0, node.content.size, '\n', (leaf) => `\ufffc${JSON.stringify(leaf.attrs)}`);
}

// Pairs newKids[ns, ne) with oldKids[os, oe) by node type, keeping order:
// as many pairs as can be made (longest common subsequence of the types),
// and of those the ones whose texts are most alike, so that a block typed
// next to an edited one of its kind does not take the edited one's place.
function pairByKind(oldKids, newKids, pair, used, os, oe, ns, ne) {
  const olds = [];
  for (let j = os; j < oe; j++) if (!used.has(j)) olds.push(j);
  const news = [];
  for (let i = ns; i < ne; i++) if (pair[i] < 0) news.push(i);
  if (!olds.length || !news.length) return;
  const type = (node) => node.type;
  if (olds.length > LCS_LIMIT || news.length > LCS_LIMIT) {
    let j = 0;
    for (const i of news) {
      while (j < olds.length && type(oldKids[olds[j]]) !== type(newKids[i])) j++;
      if (j === olds.length) break;
      pair[i] = olds[j++];
      used.add(pair[i]);
    }
    return;
  }
  const a = news.length;
  const b = olds.length;
  // One block left on each side: nothing to choose (and a long block is not read).
  if (a === 1 && b === 1) {
    if (type(newKids[news[0]]) === type(oldKids[olds[0]])) {
      pair[news[0]] = olds[0];
      used.add(olds[0]);
    }
    return;
  }
  const texts = new Map();
  const text = (node) => {
    if (!texts.has(node)) texts.set(node, shownText(node));
    return texts.get(node);
  };
  // A pair counts 1, and up to 1 more as its texts are alike: never more
  // than another pair.
  const weight = (x, y) => {
    const n = newKids[news[x]];
    const o = oldKids[olds[y]];
    return type(n) === type(o) ? 1 + likeness(text(n), text(o)) / (Math.min(a, b) + 1) : 0;
  };
  const table = Array.from({ length: a + 1 }, () => new Array(b + 1).fill(0));
  for (let x = a - 1; x >= 0; x--) {
    for (let y = b - 1; y >= 0; y--) {
      const w = weight(x, y);
      table[x][y] = Math.max(table[x + 1][y], table[x][y + 1], w ? w + table[x + 1][y + 1] : 0);
    }
  }
  let x = 0;
  let y = 0;
  while (x < a && y < b) {
    const w = weight(x, y);
    if (w && table[x][y] === w + table[x + 1][y + 1]) {
      pair[news[x]] = olds[y];
      used.add(olds[y]);
      x++;
      y++;
    } else if (table[x + 1][y] >= table[x][y + 1]) x++;
    else y++;
  }
}
