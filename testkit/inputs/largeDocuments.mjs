// The documents of the large-document bench and test, and of the export and print benches
// and tests: the realistic corpus, the corpus with a fixed number of formulas and diagrams,
// and inputs made to defeat a Markdown parser.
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

const DISPLAY_MATH = /\$\$\n[\s\S]*?\n\$\$/g;

const FORMULAS = [
  '\\int_0^1 x^2 \\, dx = \\frac{1}{3}',
  '\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}',
  'e^{i\\pi} + 1 = 0',
  '\\nabla \\cdot \\mathbf{E} = \\frac{\\rho}{\\varepsilon_0}',
];

const diagram = (i) =>
  [
    '```mermaid',
    'graph LR',
    `  A${i}[Start ${i}] --> B${i}{Check}`,
    `  B${i} -->|yes| C${i}[Done]`,
    `  B${i} -->|no| A${i}`,
    '```',
  ].join('\n');

/** About `bytes` of prose with exactly `formulas` display formulas and `diagrams` diagrams. */
export function figureDocument(bytes, formulas, diagrams) {
  const blocks = generateCorpus(bytes)
    .replace(DISPLAY_MATH, '')
    .split(/\n{2,}/);
  const figures = [
    ...Array.from({ length: formulas }, (_, i) => `$$\n${FORMULAS[i % FORMULAS.length]}\n$$`),
    ...Array.from({ length: diagrams }, (_, i) => diagram(i)),
  ];
  const step = Math.max(1, Math.floor(blocks.length / (figures.length + 1)));
  // Interleave from the end so earlier insertions do not shift later positions.
  figures.forEach((figure, i) =>
    blocks.splice(Math.min(blocks.length, step * (i + 1) + i), 0, figure),
  );
  return blocks.join('\n\n');
}
