// Search benchmark: on the 1 MB generated document, in WebKitGTK (the engine of the desktop
// program) and in Chromium in the same run, prints the median time from a search keystroke
// to its highlighted hits next to a full fill of the article (insert, enrich, highlight),
// their ratio, and the median time of `matchingLines` over the source text.
import { join } from 'node:path';
import { bundleForPage } from '../../testkit/browser/bundleForPage.mjs';
import { launchChromium } from '../../testkit/browser/launchChromium.mjs';
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';
import { runInWebKit } from '../../testkit/webkit/runInWebKit.mjs';

const here = new URL('.', import.meta.url).pathname;
const RUNS = Number(process.env.SKVO_BENCH_RUNS ?? 5);
// Typed one letter at a time: the first letters match a large part of the document.
const WORDS = ['latency', 'render'];
const BYTES = 1024 * 1024;

async function webkitFigures(script, text) {
  const call = `return await window.skvoSearchBench(window.SKVO_CORPUS, ${RUNS}, ${JSON.stringify(WORDS)});`;
  // A keystroke is timed to the next frame; a view in an offscreen window is not drawn in
  // frames as one on screen is.
  const { webkit, answers } = await runInWebKit(script, text, [{ fresh: true, call }], {
    shown: true,
  });
  return { engine: `WebKitGTK ${webkit}`, figures: answers[0] };
}

async function chromiumFigures(script, text) {
  const browser = await launchChromium();
  try {
    const { page } = browser;
    await page.setViewportSize({ width: 1100, height: 800 });
    await page.setContent('<!doctype html><html><body></body></html>');
    await page.addScriptTag({ content: script });
    const figures = await page.evaluate(
      ([t, runs, words]) => window.skvoSearchBench(t, runs, words),
      [text, RUNS, WORDS],
    );
    return { engine: 'Chromium', figures };
  } finally {
    await browser.close();
  }
}

const text = generateCorpus(BYTES);
const script = await bundleForPage(join(here, 'searchPage.ts'));
const results = [];
if (!process.argv.includes('--chromium-only')) results.push(await webkitFigures(script, text));
results.push(await chromiumFigures(script, text));

const ms = (value) => value.toFixed(1).padStart(10);
console.log(
  `Search on the 1 MB document, median ms of ${RUNS} rounds (keystrokes: ${WORDS.join(', ')} typed)`,
);
console.log(
  'engine              full fill  keystroke  ks. worst   all hits  one pass  keystroke/full  matchingLines',
);
for (const { engine, figures } of results) {
  const ratio = (figures.keystroke / figures.fullFill).toFixed(3);
  console.log(
    `${engine.padEnd(18)} ${ms(figures.fullFill)} ${ms(figures.keystroke)} ${ms(figures.keystrokeMax)}` +
      ` ${ms(figures.allHits)}` +
      ` ${ms(figures.highlightWork)} ${ratio.padStart(15)} ${ms(figures.matchingLines)}`,
  );
}
console.log('target: keystroke/full at most 0.06; matchingLines well under one frame (16.7 ms)');
