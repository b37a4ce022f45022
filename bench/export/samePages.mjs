// Proof that a change to the PDF export leaves its output alone: the same documents exported
// in Chromium from two builds of the page, and every page image compared byte for byte. The
// PDF files themselves differ in their creation time, so the pages are compared, not the files.
//   SKVO_DIST_BEFORE=<old ui-dist> SKVO_DIST=<new ui-dist> node bench/export/samePages.mjs
// ONLY=<part of a label> limits the run to the documents whose label holds it.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { openViewer, showMarkdown } from '../../testkit/browser/viewerSupport.mjs';
import { figureDocument, proseDocument } from './documents.mjs';

const longTable = () =>
  [
    '| # | name | note |',
    '| - | ---- | ---- |',
    ...Array.from({ length: 120 }, (_, i) => `| ${i} | row ${i} | ${'cell text '.repeat(4)} |`),
  ].join('\n');

const DOCUMENTS = [
  { label: 'prose, 100 KB', markdown: proseDocument(100 * 1024) },
  { label: 'prose, 400 KB', markdown: proseDocument(400 * 1024) },
  // Taller than 262 144 px of layout, where the browser's positions start to be rounded.
  { label: 'prose, 640 KB', markdown: proseDocument(640 * 1024) },
  {
    label: 'formulas, diagrams and a long table, 100 KB',
    markdown: `${figureDocument(100 * 1024, 20, 5)}\n\n${longTable()}\n`,
  },
];

async function exportPdf(dir, markdown, into) {
  const viewer = await openViewer({ dir });
  try {
    await viewer.page.evaluate(() => (window.__skvoRenderBudgetMs = 3600000));
    await showMarkdown(viewer.page, markdown);
    await viewer.page.waitForFunction(
      () => document.querySelectorAll('.mermaid-block:not(:has(svg))').length === 0,
      null,
      { timeout: 120000 },
    );
    const started = performance.now();
    const [download] = await Promise.all([
      viewer.page.waitForEvent('download', { timeout: 60 * 60000 }),
      viewer.page.evaluate(() =>
        [...document.querySelectorAll('button')].find((b) => b.textContent === '🖨️').click(),
      ),
    ]);
    const file = join(into, 'export.pdf');
    await download.saveAs(file);
    return { file, ms: performance.now() - started };
  } finally {
    await viewer.close();
  }
}

/** The md5 of every image in the PDF, in page order. */
async function pageImages(file, into) {
  const prefix = join(into, 'img');
  execFileSync('pdfimages', ['-all', file, prefix]);
  const names = (await readdir(into)).filter((name) => name.startsWith('img')).sort();
  return Promise.all(
    names.map(async (name) =>
      createHash('md5')
        .update(await readFile(join(into, name)))
        .digest('hex'),
    ),
  );
}

const before = resolve(process.env.SKVO_DIST_BEFORE ?? '');
const after = resolve(process.env.SKVO_DIST ?? 'build/ui-dist');
let allSame = true;
const only = process.env.ONLY ?? '';
for (const { label, markdown } of DOCUMENTS.filter((item) => item.label.includes(only))) {
  const results = [];
  for (const dir of [before, after]) {
    const into = await mkdtemp(join(tmpdir(), 'skvo-same-pages-'));
    try {
      const { file, ms } = await exportPdf(dir, markdown, into);
      results.push({ ms, images: await pageImages(file, into) });
    } finally {
      await rm(into, { recursive: true, force: true });
    }
  }
  const [a, b] = results;
  const differing = a.images.flatMap((hash, i) => (hash === b.images[i] ? [] : [i + 1]));
  const same = a.images.length === b.images.length && differing.length === 0;
  allSame &&= same;
  console.log(
    `${label}: ${a.images.length} / ${b.images.length} page images, ` +
      `${same ? 'identical' : `DIFFERENT (pages ${differing.join(' ')})`}; ` +
      `${(a.ms / 1000).toFixed(1)} s before, ${(b.ms / 1000).toFixed(1)} s after`,
  );
}
process.exitCode = allSame ? 0 : 1;
