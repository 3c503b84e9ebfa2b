// Reads Markdown into editor nodes with the editor's schema and remark
// pipeline, one top-level mdast node at a time so that each group of
// top-level editor nodes knows the source range it came from.
//
// Two additions to the library's reader: a span nested in a span of the same
// kind (emphasis inside emphasis) leaves the outer one open when it closes,
// and on request the reader records the mdast node each block node was made
// from, which is what lets an edited block be written back into its source.
import { ParserState } from '@milkdown/kit/transformer';
import { chunkStarts } from './chunks.js';
import { collectDefinitions } from './definitions.js';

function createState(schema, origins) {
  const state = new ParserState(schema);

  // The library's closeMark drops every mark of the type, so the rest of an
  // outer emphasis would lose it after a nested one ends.
  const open = state.openMark;
  const close = state.closeMark;
  const openMarks = new Map(); // mark type -> attrs of the spans open, outermost first
  state.openMark = (type, attrs) => {
    const stack = openMarks.get(type) ?? [];
    stack.push(attrs);
    openMarks.set(type, stack);
    return open(type, attrs);
  };
  state.closeMark = (type) => {
    const stack = openMarks.get(type) ?? [];
    stack.pop();
    close(type);
    if (stack.length) open(type, stack[stack.length - 1]);
    return state;
  };

  // The library looks each mdast node's editor type up by copying the
  // schema's node and mark tables into a new list every time; the list is
  // made once here (same order, so the same type wins).
  const types = [...Object.values(schema.nodes), ...Object.values(schema.marks)];
  const run = (node) => {
    const type = types.find((t) => t.spec.parseMarkdown?.match(node));
    if (!type) throw new Error(`No editor type reads the Markdown node "${node.type}"`);
    type.spec.parseMarkdown.runner(state, node, type);
  };
  state.next = (nodes = []) => {
    for (const node of Array.isArray(nodes) ? nodes : [nodes]) {
      if (!origins) {
        run(node);
        continue;
      }
      const top = state.top();
      const before = top ? top.content.length : 0;
      run(node);
      if (!top) continue;
      for (let i = before; i < top.content.length; i++) {
        if (!top.content[i].isInline) origins.set(top.content[i], node);
      }
    }
    return state;
  };
  return state;
}

// Markdown that defines the same link and footnote labels.
export function definitionsText(definitions) {
  const lines = [];
  for (const d of definitions.links) {
    const url = (d.url ?? '').replace(/[<>\\\n]/g, (c) => (c === '\n' ? '%0A' : `\\${c}`));
    const title = d.title == null ? '' : ` "${d.title.replace(/["\\]/g, '\\$&')}"`;
    lines.push(`[${(d.label ?? d.identifier).replace(/\s+/g, ' ')}]: <${url}>${title}`);
  }
  for (const label of definitions.footnotes) lines.push(`[^${label}]: -`);
  return lines.join('\n');
}

// Parses `markdown` into a doc. `groups` lists, for each top-level mdast node
// that produced editor nodes, the index of its first node, their count and
// its source range. With `origins` (a Map), block nodes are mapped to the
// mdast nodes they came from (offsets relative to their piece: pass
// `minChunk: Infinity` to get offsets into `markdown`).
export function readMarkdown(markdown, { schema, remark, minChunk, origins = null }) {
  const state = createState(schema, origins);
  state.openNode(schema.topNodeType);
  const top = state.top();
  const groups = [];
  const definitions = { links: [], footnotes: [] };
  const starts = chunkStarts(markdown, minChunk);
  for (let c = 0; c < starts.length; c++) {
    const base = starts[c];
    const piece = markdown.slice(base, c + 1 < starts.length ? starts[c + 1] : markdown.length);
    const tree = remark.parse(piece);
    collectDefinitions(tree, definitions);
    remark.runSync(tree, piece);
    for (const child of tree.children ?? []) addChild(state, top, groups, child, base);
  }
  return { doc: state.build(), groups, definitions };
}

function addChild(state, top, groups, child, base) {
  const before = top.content.length;
  state.next(child);
  const after = top.content.length;
  if (after === before) return; // swallowed by a transform: kept in the previous block's tail
  const s = child.position?.start?.offset;
  const e = child.position?.end?.offset;
  const start = s === undefined ? undefined : s + base;
  const end = e === undefined ? undefined : e + base;
  const last = groups[groups.length - 1];
  if (start === undefined || end === undefined || (last && start < last.end)) {
    if (last) {
      last.size += after - before;
      if (end !== undefined && end > last.end) last.end = end;
      return;
    }
  }
  groups.push({ first: before, size: after - before, start: start ?? 0, end: end ?? 0 });
}

// The link definitions in a stretch of Markdown.
export function definitionsIn(text, remark) {
  const found = { links: [], footnotes: [] };
  collectDefinitions(remark.parse(text), found);
  return { links: found.links, footnotes: [] };
}
