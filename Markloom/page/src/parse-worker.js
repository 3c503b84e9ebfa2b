// Entry of the page's parser workers: reads pieces of a long document into
// editor nodes off the page's main thread (see markdown/piece-reader.js).
// Messages that come before the reader is set up wait for it. Each answer
// says how long reading took (`ms`), for the page's load-time figures.
import { createPieceReader } from './markdown/piece-reader.js';

const reader = createPieceReader();

self.onmessage = async (event) => {
  const { id, text, definitions } = event.data ?? {};
  try {
    const read = await reader;
    const start = performance.now();
    const result = read(text, definitions);
    self.postMessage({ id, ...result, ms: performance.now() - start });
  } catch (e) {
    self.postMessage({ id, error: String(e?.message ?? e) });
  }
};
