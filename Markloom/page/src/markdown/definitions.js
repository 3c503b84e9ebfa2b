// Link reference and footnote definitions apply to the whole document but
// produce no editor node. They are collected (before the remark transforms
// drop them) so that a single block can later be read on its own with the
// same meaning. Definitions only occur at block level, so only containers are
// walked.
const CONTAINERS = new Set(['root', 'blockquote', 'list', 'listItem', 'footnoteDefinition']);

// `within` (a node test), when given, leaves out the definitions it refuses.
export function collectDefinitions(node, out, within = null) {
  for (const child of node.children ?? []) {
    if (within && !within(child)) continue;
    if (child.type === 'definition') out.links.push(child);
    else if (child.type === 'footnoteDefinition') out.footnotes.push(child.label ?? child.identifier);
    if (CONTAINERS.has(child.type)) collectDefinitions(child, out, within);
  }
}
