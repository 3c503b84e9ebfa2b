// Reads pieces of a long document into editor nodes away from the page (in
// a parser worker): the editor's reading plugins are set up without a view,
// each piece is read exactly as the page's editor reads text, and the result
// is handed over as plain data (the nodes as JSON, which the page turns back
// into nodes with Node.fromJSON, far cheaper than reading them).
import { Editor, SchemaReady, rootCtx, schemaCtx, remarkCtx, editorViewTimerCtx } from '@milkdown/kit/core';
import { createTimer } from '@milkdown/kit/ctx';
import { readingPlugins } from './reading-plugins.js';
import { readMarkdown } from './reader.js';

// Never done: the editor's view, which needs a DOM, is never made here.
const NoView = createTimer('MarkloomNoView', 2 ** 31 - 1);

async function readingEditor() {
  const editor = Editor.make()
    .config((ctx) => {
      ctx.set(rootCtx, {});
      ctx.update(editorViewTimerCtx, (timers) => [...timers, NoView]);
    })
    .use(readingPlugins);
  // The library's view plugin names `document.body` as its default root
  // while it is set up (synchronously, inside create); there is no document
  // here, so a stand-in is present for that moment only.
  const hadDocument = 'document' in globalThis;
  if (!hadDocument) globalThis.document = { body: null };
  let created;
  try {
    created = editor.create();
  } finally {
    if (!hadDocument) delete globalThis.document;
  }
  created.catch(() => {});
  await editor.ctx.wait(SchemaReady);
  return { schema: editor.ctx.get(schemaCtx), remark: editor.ctx.get(remarkCtx) };
}

// Resolves with `read(text, definitions)`, which answers { doc, groups,
// definitions }: `doc` the JSON text of the document node, `groups` and
// `definitions` as readMarkdown gives them (offsets into `text`), the text
// read with the `definitions` of its document.
export async function createPieceReader() {
  const { schema, remark } = await readingEditor();
  return (text, definitions = '') => {
    const { doc, groups, definitions: own } = readMarkdown(String(text), { schema, remark, definitions: String(definitions ?? '') });
    return { doc: JSON.stringify(doc.toJSON()), groups, definitions: { links: own.links.map(plainDefinition), footnotes: own.footnotes } };
  };
}

// What reading a block on its own needs of a link definition.
function plainDefinition({ identifier, label, url, title }) {
  return { type: 'definition', identifier, label, url, title };
}
