// Entry of the page's parser workers: reads Markdown pieces into syntax
// trees off the page's main thread. The editor turns each tree into its
// document nodes (and runs its tree transforms) on the main thread, as it
// does for text it reads itself.
import { syntaxProcessor } from './markdown/syntax.js';
import { collectDefinitions } from './markdown/definitions.js';

const processor = syntaxProcessor();

self.onmessage = (event) => {
  const { id, text } = event.data ?? {};
  try {
    const tree = processor.parse(String(text));
    const definitions = { links: [], footnotes: [] };
    collectDefinitions(tree, definitions);
    self.postMessage({ id, tree, definitions });
  } catch (e) {
    self.postMessage({ id, error: String(e?.message ?? e) });
  }
};
