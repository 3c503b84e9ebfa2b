// The changed stretches between two sequences (Myers' O(ND) difference
// algorithm), so that several separate edits inside one block are each
// written where they were made.

// Hunks { aStart, aEnd, bStart, bEnd } turning a into b, in order; null when
// more than `maxCost` elements differ.
export function diffSequences(a, b, equal, maxCost = 1000) {
  const n = a.length;
  const m = b.length;
  const max = Math.min(n + m, maxCost);
  const offset = max + 1;
  let v = new Int32Array(2 * max + 3);
  const trace = [];
  let found = false;
  for (let d = 0; d <= max && !found; d++) {
    trace.push(v.slice());
    for (let k = -d; k <= d; k += 2) {
      let x = k === -d || (k !== d && v[offset + k - 1] < v[offset + k + 1]) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      let y = x - k;
      while (x < n && y < m && equal(a[x], b[y])) {
        x++;
        y++;
      }
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = true;
        break;
      }
    }
  }
  if (!found) return null;
  // Walk back through the trace to list the edits, then merge them into hunks.
  const edits = [];
  let x = n;
  let y = m;
  for (let d = trace.length - 1; d > 0; d--) {
    const prev = trace[d];
    const k = x - y;
    const down = k === -d || (k !== d && prev[offset + k - 1] < prev[offset + k + 1]);
    const prevK = down ? k + 1 : k - 1;
    const prevX = prev[offset + prevK];
    const prevY = prevX - prevK;
    while (x > prevX && y > prevY) {
      x--;
      y--;
    }
    if (down) edits.push({ a: x, b: y - 1, insert: true });
    else edits.push({ a: x - 1, b: y, insert: false });
    x = prevX;
    y = prevY;
  }
  edits.reverse();
  const hunks = [];
  for (const e of edits) {
    const aStart = e.a;
    const bStart = e.b;
    const last = hunks[hunks.length - 1];
    if (last && last.aEnd === aStart && last.bEnd === bStart) {
      if (e.insert) last.bEnd++;
      else last.aEnd++;
    } else {
      hunks.push({ aStart, aEnd: aStart + (e.insert ? 0 : 1), bStart, bEnd: bStart + (e.insert ? 1 : 0) });
    }
  }
  return hunks;
}
