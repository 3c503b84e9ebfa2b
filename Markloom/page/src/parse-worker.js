// Entry of the page's parser workers: reads pieces of a long document into
// editor nodes off the page's main thread (see markdown/piece-reader.js).
// Messages that come before the reader is set up wait for it.
import { createPieceReader } from './markdown/piece-reader.js';

const reader = createPieceReader();

self.onmessage = async (event) => {
  const { id, text } = event.data ?? {};
  try {
    const read = await reader;
    self.postMessage({ id, ...read(text) });
  } catch (e) {
    self.postMessage({ id, error: String(e?.message ?? e) });
  }
};
