// The print path in the real program (WebKitGTK): Control-P prints the rendered document
// through WebKit's print operation to GTK's "Print to File" (the print dialog answered ahead
// by the automation-only SKVO_PRINT_TO_FILE). Times each print from the key press to the
// complete PDF and prints the medians with the file's size and pages, for the documents the
// raster PDF export is measured on. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x800x24" node bench/export/print.mjs
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { figureDocument, proseDocument } from './documents.mjs';
import { loadAverage, median } from '../../testkit/figures.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const LIFTED_BUDGET_MS = 3600000;

const CASES = [
  { label: 'prose, 100 KB', markdown: proseDocument(100 * 1024) },
  { label: '100 KB, 20 formulas, 5 diagrams', markdown: figureDocument(100 * 1024, 20, 5) },
];

const RENDERED = `
  const article = document.querySelector('article.vq-content');
  return !!article && article.childElementCount > 0 &&
    article.getAttribute('aria-busy') === 'false' &&
    !document.querySelector('.mermaid-block:not(:has(svg))');`;

const CONTROL = '\uE009';
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const load = () => loadAverage();

/** GTK's file printer writes the PDF as it goes; it is complete once its trailer is in. */
function complete(file) {
  if (!existsSync(file)) return false;
  return readFileSync(file).subarray(-32).toString('latin1').includes('%%EOF');
}

async function printOnce(app, out) {
  rmSync(out, { force: true });
  const started = performance.now();
  await app.keys(
    { type: 'keyDown', value: CONTROL },
    { type: 'keyDown', value: 'p' },
    { type: 'keyUp', value: 'p' },
    { type: 'keyUp', value: CONTROL },
  );
  while (!complete(out)) await sleep(10);
  const ms = performance.now() - started;
  const pages = Number(
    /^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [out], { encoding: 'utf8' }))[1],
  );
  // The next print starts only once the page knows this one ended.
  await sleep(500);
  return { ms, bytes: statSync(out).size, pages };
}

console.log(`load average before ${load()}`);
console.log(
  'Print to a PDF file, from Control-P to the complete file (median, every run in brackets)',
);
for (const item of CASES) {
  const dir = makeTempDir('skvo-print-bench-');
  const path = join(dir, 'bench.md');
  const out = join(dir, 'printed.pdf');
  writeFileSync(path, item.markdown);
  const app = await startSkvo({ cwd: dir, env: { SKVO_PRINT_TO_FILE: out } });
  try {
    await app.setWindowRect({ width: 1100, height: 700 });
    await waitFor(() => app.execute('return !!document.querySelector(".home");'), {
      what: 'the home screen',
    });
    await app.execute(
      `window.__skvoRenderBudgetMs = ${LIFTED_BUDGET_MS};
       window.__SKVO_DISPATCH__('open-file', JSON.stringify(arguments[0]));`,
      path,
    );
    await waitFor(() => app.execute(RENDERED), {
      timeoutMs: 600000,
      what: 'the rendered document',
    });
    const runs = [];
    for (let run = 0; run < RUNS; run += 1) runs.push(await printOnce(app, out));
    const times = runs.map((entry) => entry.ms);
    const last = runs.at(-1);
    console.log(
      `${item.label.padEnd(34)} ${(median(times) / 1000).toFixed(2)} s  ` +
        `[${times.map((ms) => (ms / 1000).toFixed(2)).join(', ')}]  ` +
        `${(last.bytes / 1024 / 1024).toFixed(2)} MiB, ${last.pages} pages`,
    );
  } finally {
    await app.close();
    rmSync(dir, { recursive: true, force: true });
  }
}
console.log(`load average after ${load()}`);
