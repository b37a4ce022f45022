// The documents the export benchmarks use: realistic prose from the shared corpus generator,
// and for the Word export a fixed number of formulas and diagrams spread through it.
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

export { figureDocument } from '../../testkit/inputs/largeDocuments.mjs';

/** About `bytes` of Markdown, as the render benchmarks read it. */
export function proseDocument(bytes) {
  return generateCorpus(bytes);
}
