// A paragraph or heading split in two (Return inside it) or joined with the
// next one (Backspace at the start of that one) is written from the source of
// the old blocks: the old source cut where the split is, or the two old
// sources put together, each part standing for an old block of its own. So
// the references, breaks and escapes the user did not touch keep their
// spelling, and what followed the old blocks in the file follows the last
// part.
//
// `blocks.cutOffset(record, pos)` is the place in a record's source where its
// content can be cut at `pos` (null where it cannot); `blocks.textStart(record)`
// where its text starts after the block's marker.

// The parts found, by the index of the new block: { record, place, through }.
// `record` stands for the old source the block is written from, `place` is
// the index of the old record whose place the block takes and `through` the
// last old record it stands for.
export function splitsAndJoins(current, count, records, match, blocks, eol) {
  const parts = new Map();
  const paired = new Set(match.filter((j) => j >= 0));
  const single = (j) => j >= 0 && j < records.length && records[j].group.size === 1 && cuttable(records[j].node);
  for (let i = 0; i < count; i++) {
    const j = match[i];
    if (!single(j) || parts.has(i) || current[i].eq(records[j].node)) continue;
    const rec = records[j];
    const free = (k) => k >= 0 && k < count && match[k] < 0 && !parts.has(k) && cuttable(current[k]);
    const split = (first, second) => {
      const made = splitParts(rec, current[first], current[second], blocks, eol);
      if (!made) return false;
      parts.set(first, { record: made[0], place: j, through: j });
      parts.set(second, { record: made[1], place: j, through: j });
      return true;
    };
    if (free(i + 1) && split(i, i + 1)) continue;
    if (free(i - 1) && split(i - 1, i)) continue;
    const join = (a, b) => {
      const record = joinedPart(records[a], records[b], current[i], blocks, eol);
      if (record) parts.set(i, { record, place: a, through: b });
      return Boolean(record);
    };
    if (single(j + 1) && !paired.has(j + 1) && join(j, j + 1)) continue;
    if (single(j - 1) && !paired.has(j - 1)) join(j - 1, j);
  }
  return parts;
}

// Paragraphs and headings, whose text runs on from line to line.
function cuttable(node) {
  return node.isTextblock && !node.type.spec.code;
}

const isSpace = (node, pos) => /^[ \t\r\n]$/.test(node.textBetween(pos, pos + 1));

// Records for `first` and `second`, the two parts of the old block of `rec`
// (either perhaps edited since), or null when they are not.
function splitParts(rec, first, second, blocks, eol) {
  const old = rec.node;
  if (first.type !== old.type || second.type !== old.type) return null;
  const content = old.content;
  let start = content.findDiffStart(first.content);
  const end = content.findDiffEnd(second.content);
  if (start === null || end === null || start > end.a) return null;
  // Most of the old text is in the two parts, one at each end.
  if (start === 0 || end.a === content.size || 2 * (start + content.size - end.a) < content.size) return null;
  // Cut in text, not in the spaces between the parts: read on its own, a
  // part's text neither starts nor ends with a space.
  let from = end.a;
  while (start > 0 && isSpace(old, start - 1)) start--;
  while (from < content.size && isSpace(old, from)) from++;
  if (start === 0 || from === content.size) return null;
  return cached(rec, `split ${start} ${from}`, () => {
    const head = blocks.cutOffset(rec, start);
    const tail = blocks.cutOffset(rec, from);
    const textStart = blocks.textStart(rec);
    if (head === null || tail === null || textStart === null) return null;
    const text = rec.group.text;
    return [
      part(old.type.create(old.attrs, content.cut(0, start)), text.slice(0, head), eol + eol, false),
      part(old.type.create(old.attrs, content.cut(from)), text.slice(0, textStart) + text.slice(tail), rec.group.tail, rec.group.last),
    ];
  });
}

// A record for `joined`, the block of `a` with the text of `b` after it
// (either perhaps edited since), or null when it is not.
function joinedPart(a, b, joined, blocks, eol) {
  if (joined.type !== a.node.type) return null;
  const joint = a.node.content.size;
  const content = a.node.content.append(b.node.content);
  const start = content.findDiffStart(joined.content) ?? content.size;
  const end = content.findDiffEnd(joined.content)?.a ?? 0;
  // Most of each old text is still there, in what the joined block shares
  // with the two at its start or at its end.
  const kept = (from, to) => {
    const shared = Math.max(0, Math.min(start, to) - from);
    return shared + Math.max(0, to - Math.max(end, from + shared));
  };
  if (2 * kept(0, joint) < joint || 2 * kept(joint, content.size) < content.size - joint) return null;
  return cached(a, b, () => {
    const textStart = blocks.textStart(b);
    if (textStart === null) return null;
    // What stood between the two blocks besides blank lines (definitions)
    // follows the joined one, as written.
    const between = a.group.tail.trim();
    const tail = (between ? eol + eol + between : '') + b.group.tail;
    return part(a.node.type.create(a.node.attrs, content), a.group.text.replace(/[ \t]+$/, '') + b.group.text.slice(textStart), tail, b.group.last);
  });
}

function part(node, text, tail, last) {
  return { node, group: { text, tail, size: 1, last }, index: 0 };
}

// The parts made of the same old records the same way are the same objects
// from one writing to the next, so that what is read and written for them is
// done once.
const made = new WeakMap();

function cached(rec, key, make) {
  const kept = made.get(rec);
  if (kept?.key === key) return kept.value;
  const value = make();
  made.set(rec, { key, value });
  return value;
}
