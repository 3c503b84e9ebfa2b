// remark transforms that keep what the editor cannot show re-writable from
// the source.
import { $remark } from '@milkdown/kit/utils';
import { gfmAutolinkLiteralFromMarkdown } from 'mdast-util-gfm-autolink-literal';

function eachParent(node, fn) {
  if (!node.children) return;
  fn(node);
  for (const child of node.children) eachParent(child, fn);
}

// A line ending inside text becomes an inline break, as the library's own
// transform does. Each piece of text remembers the text node it was cut from
// and where, so an edit inside it can be mapped back to source offsets.
const LINE_ENDING = /(?<![\t ])[\t ]*(?:\r?\n|\r)/g;

export function splitLineEndings(tree) {
  eachParent(tree, (parent) => {
    const out = [];
    let changed = false;
    for (const child of parent.children) {
      if (child.type !== 'text' || typeof child.value !== 'string' || !/[\r\n]/.test(child.value)) {
        out.push(child);
        continue;
      }
      changed = true;
      let start = 0;
      LINE_ENDING.lastIndex = 0;
      for (let m = LINE_ENDING.exec(child.value); m; m = LINE_ENDING.exec(child.value)) {
        if (m.index > start) out.push(piece(child, start, m.index));
        out.push({ type: 'break', data: { isInline: true } });
        start = m.index + m[0].length;
      }
      if (start < child.value.length) out.push(piece(child, start, child.value.length));
    }
    if (changed) parent.children = out;
  });
}

function piece(text, from, to) {
  return { type: 'text', value: text.value.slice(from, to), data: { cutFrom: text, cutAt: from } };
}

export const remarkSourceLineBreaks = $remark('remarkSourceLineBreaks', () => () => splitLineEndings);

// Reference links and images become plain links and images with the URL
// and title of their definition, and definitions are dropped, as the
// library's transform does; here each result keeps its source position and
// how it was written, so an edit of a reference's text can keep it pointing
// at its definition. A link without text (`[](target)`) has nothing the
// editor could carry the link on; it is kept as its source text in an inline
// raw node.
export function resolveLinks(tree, file) {
  const source = String(file.value);
  const definitions = new Map();
  eachParent(tree, (parent) => {
    for (const child of parent.children) {
      if (child.type === 'definition' && !definitions.has(child.identifier)) definitions.set(child.identifier, child);
    }
  });
  eachParent(tree, (parent) => {
    const out = [];
    for (const child of parent.children) {
      if (child.type === 'definition') continue;
      const reference = child.type === 'linkReference' || child.type === 'imageReference';
      const definition = reference ? definitions.get(child.identifier) : null;
      if ((child.type === 'link' || child.type === 'linkReference') && child.children.length === 0 && child.position?.start?.offset !== undefined) {
        out.push({ type: 'html', value: source.slice(child.position.start.offset, child.position.end.offset), position: child.position });
      } else if (definition) {
        const data = { ...child.data, referenceType: child.referenceType, label: child.label };
        out.push(child.type === 'imageReference'
          ? { type: 'image', url: definition.url, title: definition.title, alt: child.alt, position: child.position, data }
          : { type: 'link', url: definition.url, title: definition.title, children: child.children, position: child.position, data });
      } else out.push(child);
    }
    parent.children = out;
  });
}

export const remarkSourceLinks = $remark('remarkSourceLinks', () => () => resolveLinks);

// A table row with more cells than the header row shows only as many (the
// rest of the row is not part of the table); the editor's table would
// instead grow a column, so the extra cells are dropped when reading.
export function trimTableRows(tree) {
  eachParent(tree, (parent) => {
    if (parent.type !== 'table') return;
    const width = parent.children[0]?.children?.length ?? 0;
    for (const row of parent.children) if (row.children.length > width) row.children = row.children.slice(0, width);
  });
}

export const remarkTableRows = $remark('remarkTableRows', () => () => trimTableRows);

// GFM's literal autolinks (www.example.com, https://…, a@b.org) are found
// after parsing by running four regular expressions over every text node, a
// tenth of the time reading takes. Each of them needs an "@", "http://",
// "https://" or "www." in the text; a tree without one anywhere in its text
// is left as it is without running them.
const autolinkLiterals = gfmAutolinkLiteralFromMarkdown().transforms[0];
const AUTOLINK_HINT = /@|https?:\/\/|www\./i;

function mayHoldAutolinks(node) {
  if (node.type === 'text') return AUTOLINK_HINT.test(node.value);
  return Boolean(node.children?.some(mayHoldAutolinks));
}

function guardedAutolinks(tree) {
  if (mayHoldAutolinks(tree)) autolinkLiterals(tree);
}

// Put after the GFM plugin, whose reading extensions it changes.
export const remarkQuickAutolinks = $remark('remarkQuickAutolinks', () => function () {
  const guard = (extension) => {
    if (Array.isArray(extension)) return extension.map(guard);
    if (!extension?.transforms?.includes(autolinkLiterals)) return extension;
    return { ...extension, transforms: extension.transforms.map((t) => (t === autolinkLiterals ? guardedAutolinks : t)) };
  };
  const data = this.data();
  data.fromMarkdownExtensions = (data.fromMarkdownExtensions ?? []).map(guard);
});
