// The documents of the large-document bench and test: the realistic corpus and inputs made
// to defeat a Markdown parser.
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

/** Bytes from a fixed seed, decoded as the host decodes a file it takes for UTF-8. */
function binaryText(bytes, seed = 7) {
  const data = new Uint8Array(bytes);
  let state = seed;
  for (let i = 0; i < bytes; i++) {
    state = (state * 1103515245 + 12345) >>> 0;
    data[i] = state >>> 24;
  }
  return new TextDecoder('utf-8').decode(data);
}

export const REALISTIC = {
  '1mb.md': () => generateCorpus(1024 * 1024),
};

export const HOSTILE = {
  'list nested 3000 deep': () => '- '.repeat(3000) + 'x\n',
  '50 000 unclosed brackets': () => '['.repeat(50_000) + '\n',
  '20 000 unclosed comments': () => 'x <!-- '.repeat(20_000) + '\n',
  '10 MB single paragraph': () => 'word '.repeat(2 * 1024 * 1024),
  'binary file (1 MB)': () => binaryText(1024 * 1024),
};
