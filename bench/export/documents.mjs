// The documents the export benchmarks use: realistic prose from the shared corpus generator,
// and for the Word export a fixed number of formulas and diagrams spread through it.
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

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

/** About `bytes` of Markdown, as the render benchmarks read it. */
export function proseDocument(bytes) {
  return generateCorpus(bytes);
}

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
