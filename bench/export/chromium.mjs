// Export times in Chromium through the built viewer: the time from a click on the export
// button to the file reaching the browser's downloads. Prints medians.
import { openViewer, showMarkdown } from '../../e2e/browser/viewerSupport.mjs';
import { figureDocument, proseDocument } from './documents.mjs';

const RUNS = Number(process.env.RUNS ?? 3);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function timeExport(viewer, icon) {
  const { page } = viewer;
  const started = performance.now();
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 30 * 60000 }),
    // A click through the page: the export keeps the page busy for longer than a driven
    // click is willing to wait for its aftermath.
    page.evaluate((text) => {
      [...document.querySelectorAll('button')].find((b) => b.textContent === text).click();
    }, icon),
  ]);
  const elapsed = performance.now() - started;
  await download.delete();
  await page.waitForFunction(() => !document.querySelector('button[aria-busy="true"]'));
  return elapsed;
}

async function bench(label, markdown, icon, runs) {
  if (runs <= 0) return;
  const viewer = await openViewer();
  try {
    await showMarkdown(viewer.page, markdown);
    await viewer.page.waitForFunction(
      () => document.querySelectorAll('.mermaid-block:not(:has(svg))').length === 0,
      null,
      { timeout: 120000 },
    );
    const times = [];
    for (let run = 0; run < runs; run += 1) times.push(await timeExport(viewer, icon));
    const kb = Math.round(Buffer.byteLength(markdown) / 1024);
    console.log(
      `${label} (${kb} KB): median ${(median(times) / 1000).toFixed(2)} s over ${runs} runs ` +
        `[${times.map((t) => (t / 1000).toFixed(2)).join(', ')}]`,
    );
  } finally {
    await viewer.close();
  }
}

await bench('PDF, 100 KB', proseDocument(100 * 1024), '🖨️', RUNS);
await bench('PDF, 1 MB', proseDocument(1024 * 1024), '🖨️', Number(process.env.RUNS_1MB ?? 1));
await bench('DOCX, 100 KB, 20 formulas, 5 diagrams', figureDocument(100 * 1024, 20, 5), '📄', RUNS);
