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

export function collectHeadings(doc) {
  const headings = [];
  const seen = new Map();
  doc.descendants((node, pos) => {
    if (node.type.name === 'heading') {
      const text = node.textContent;
      const base = slugify(text);
      const n = seen.get(base) ?? 0;
      seen.set(base, n + 1);
      headings.push({ id: n ? `${base}-${n}` : base, level: node.attrs.level, text, pos });
      return false;
    }
    // Headings can sit inside blockquotes and list items, never inside textblocks.
    return !node.isTextblock;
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
