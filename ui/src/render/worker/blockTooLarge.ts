/**
 * The most HTML one top-level block may have. A block is laid out in one piece however the
 * article is filled, and past about this size that takes the window longer than a frame
 * should (a 10 MB paragraph froze it for seconds); such a document is shown as source.
 * Realistic blocks, even long tables and code listings, stay far below it.
 */
export const BLOCK_HTML_CAP = 512 * 1024;

/** One top-level block of the document exceeds `BLOCK_HTML_CAP`. */
export class BlockTooLarge extends Error {
  constructor(readonly bytes: number) {
    super(`a block of ${bytes} bytes of HTML`);
  }
}
