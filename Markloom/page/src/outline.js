// Headings of the document with their positions and slugs. Positions are the
// editor's document positions, the one integer space shared by
// "headingsChange", "scrollPosition", "selectionChange" and "scrollToPosition".

// GitHub-style slug: lower case, punctuation dropped, spaces to hyphens.
export function slugify(text) {
  return String(text)
    .trim()
    .toLowerCase()
    .replace(/[^\p{L}\p{N}\s_-]/gu, '')
    .replace(/\s/g, '-');
}

// Headings inside each top-level block, with their offsets from the block's
// start and their base slugs. Nodes never change, so an untouched block's
// entry holds for as long as it is in the document and an edit costs one
// block's walk, not the document's.
const headingsByBlock = new WeakMap();

function headingEntry(node, offset) {
  const text = node.textContent;
  return { level: node.attrs.level, text, slug: slugify(text), offset };
}

function headingsIn(block) {
  let found = headingsByBlock.get(block);
  if (found) return found;
  found = [];
  if (block.type.name === 'heading') {
    found.push(headingEntry(block, 0));
  } else if (!block.isTextblock) {
    block.descendants((node, pos) => {
      if (node.type.name === 'heading') {
        found.push(headingEntry(node, pos + 1));
        return false;
      }
      // Headings can sit inside blockquotes and list items, never inside textblocks.
      return !node.isTextblock;
    });
  }
  headingsByBlock.set(block, found);
  return found;
}

export function collectHeadings(doc) {
  const headings = [];
  const seen = new Map();
  doc.forEach((block, pos) => {
    for (const { level, text, slug, offset } of headingsIn(block)) {
      const n = seen.get(slug) ?? 0;
      seen.set(slug, n + 1);
      headings.push({ id: n ? `${slug}-${n}` : slug, level, text, pos: pos + offset });
    }
  });
  return headings;
}

export function findHeadingBySlug(doc, slug) {
  const wanted = String(slug ?? '').replace(/^#/, '');
  let decoded = wanted;
  try {
    decoded = decodeURIComponent(wanted);
  } catch {
    // keep the raw text
  }
  const headings = collectHeadings(doc);
  return headings.find((h) => h.id === decoded) ?? headings.find((h) => h.id === slugify(decoded)) ?? null;
}
