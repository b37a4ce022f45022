// Times the renderer against plain marked (GFM) on the same generated text in headless
// Chromium and prints the medians. Pass --profile to also print where the renderer spends
// its time on the 1 MB document, or --webkit to time it in WebKitGTK instead (webkit.mjs).
import { openChromiumBenchPage } from './chromiumBenchPage.mjs';
import { generateCorpus, withoutBlankLines } from '../../ui/src/testSupport/generateCorpus.mjs';
import { printCpuProfile } from '../../testkit/browser/cpuProfile.mjs';

if (process.argv.includes('--webkit')) {
  await import('./webkit.mjs');
  process.exit(0);
}

const SIZES = [
  { label: '100 KB', bytes: 100 * 1024, runs: 15 },
  { label: '1 MB', bytes: 1024 * 1024, runs: 7 },
  { label: '10 MB', bytes: 10 * 1024 * 1024, runs: 3 },
  // Paragraphs that end only where another block starts, with no blank line for long.
  { label: '1 MB, no blank lines', bytes: 1024 * 1024, runs: 7, flat: true },
];

const { page, close } = await openChromiumBenchPage();
try {
  console.log('size                  renderer (ms)   marked (ms)   ratio');
  for (const { label, bytes, runs, flat } of SIZES) {
    const text = flat ? withoutBlankLines(generateCorpus(bytes)) : generateCorpus(bytes);
    const result = await page.evaluate(([t, n]) => window.skvoBench(t, n), [text, runs]);
    const ratio = result.renderer / result.marked;
    console.log(
      `${label.padEnd(20)} ${result.renderer.toFixed(1).padStart(14)} ${result.marked
        .toFixed(1)
        .padStart(13)} ${ratio.toFixed(2).padStart(7)}x`,
    );
  }
  if (process.argv.includes('--profile')) {
    const text = generateCorpus(1024 * 1024);
    await page.evaluate((t) => window.skvoPhases(t), text);
    const phases = await page.evaluate((t) => window.skvoPhases(t), text);
    console.log('\nsteps of one render of 1 MB (ms):');
    for (const [name, value] of Object.entries(phases)) {
      console.log(`  ${name.padEnd(16)} ${value.toFixed(1).padStart(9)}`);
    }
    await printCpuProfile(
      page,
      'three renders of 1 MB',
      () => page.evaluate((t) => window.skvoBench(t, 3), text),
      { samplingIntervalUs: 100, topFunctions: 25 },
    );
  }
} finally {
  await close();
}
