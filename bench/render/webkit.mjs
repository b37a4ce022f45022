// Times the renderer and plain marked (GFM) in WebKitGTK, the engine the desktop program
// runs, cold and warm, next to Chromium on the same text in the same run, and prints the
// medians with the ratios the renderer is held to. Pass --before to also time the renderer
// with marked's own lexing (what it did before the sticky rules; about a minute at 1 MB).
import { bundleForPage } from '../../testkit/browser/bundleForPage.mjs';
import { runInWebKit } from '../../testkit/webkit/runInWebKit.mjs';
import { openChromiumBenchPage } from './chromiumBenchPage.mjs';
import { generateCorpus, withoutBlankLines } from '../../ui/src/testSupport/generateCorpus.mjs';

const here = new URL('.', import.meta.url).pathname;
const before = process.argv.includes('--before');
// Plain marked on 1 MB takes close to a minute per call in WebKitGTK, hence one warm call.
const SIZES = [
  { label: '10 KB', bytes: 10 * 1024, runs: 15, markedRuns: 9, beforeRuns: 5 },
  { label: '100 KB', bytes: 100 * 1024, runs: 9, markedRuns: 3, beforeRuns: 3 },
  { label: '1 MB', bytes: 1024 * 1024, runs: 5, markedRuns: 1, beforeRuns: 1 },
];
// The 1 MB document without blank lines, where a search to the next blank line for every
// paragraph would cost the square of the document: renderer only, next to Chromium.
const FLAT = { label: '1 MB, no blank lines', runs: 5 };

function timeJob(kind, label, runs) {
  return {
    fresh: true,
    call: `return await window.skvoTime(${JSON.stringify(kind)}, ${JSON.stringify(label)}, ${runs});`,
  };
}

async function webkitFigures(texts) {
  const jobs = [];
  for (const { label, runs, markedRuns, beforeRuns } of SIZES) {
    jobs.push(timeJob('renderer', label, runs), timeJob('marked', label, markedRuns));
    if (before) jobs.push(timeJob('renderer, marked lexing', label, beforeRuns));
  }
  jobs.push(timeJob('renderer', FLAT.label, FLAT.runs));
  for (const { label } of SIZES.slice(0, 2)) {
    jobs.push({ fresh: false, call: `return window.skvoSameOutput(${JSON.stringify(label)});` });
  }
  const script = await bundleForPage(`${here}webkitPage.ts`);
  const { webkit, answers } = await runInWebKit(script, texts, jobs);
  const figures = {};
  let next = 0;
  for (const { label } of SIZES) {
    figures[label] = { renderer: answers[next++], marked: answers[next++] };
    if (before) figures[label].before = answers[next++];
  }
  figures[FLAT.label] = { renderer: answers[next++] };
  const same = SIZES.slice(0, 2).map(({ label }) => `${label} ${answers[next++] ? 'yes' : 'NO'}`);
  return { webkit, figures, same };
}

async function chromiumFigures(texts) {
  const { page, close } = await openChromiumBenchPage();
  try {
    const figures = {};
    for (const { label, runs } of [...SIZES, FLAT]) {
      figures[label] = await page.evaluate(
        ([t, n]) => window.skvoBench(t, n),
        [texts[label], runs],
      );
    }
    return figures;
  } finally {
    await close();
  }
}

const ms = (value) => value.toFixed(1).padStart(9);
const times = (value) => `${value.toFixed(2)}x`.padStart(8);

const texts = Object.fromEntries(SIZES.map(({ label, bytes }) => [label, generateCorpus(bytes)]));
texts[FLAT.label] = withoutBlankLines(texts['1 MB']);
const { webkit, figures, same } = await webkitFigures(texts);
const chromium = await chromiumFigures(texts);

console.log(`WebKitGTK ${webkit}, median ms (cold: the first call in a fresh page)`);
console.log(
  'size      renderer  renderer    marked    marked  renderer  Chromium  Chromium  renderer',
);
console.log(
  '              cold      warm      cold      warm  /marked  renderer    marked  /Chromium',
);
for (const { label } of SIZES) {
  const { renderer, marked } = figures[label];
  const other = chromium[label];
  console.log(
    `${label.padEnd(7)} ${ms(renderer.cold)} ${ms(renderer.warm)} ${ms(marked.cold)} ${ms(marked.warm)}` +
      ` ${times(renderer.warm / marked.warm)} ${ms(other.renderer)} ${ms(other.marked)} ${times(renderer.warm / other.renderer)}`,
  );
}
if (before) {
  console.log('\nrenderer with marked lexing (before), WebKitGTK, ms');
  for (const { label } of SIZES) {
    const { before: old, renderer } = figures[label];
    console.log(
      `${label.padEnd(7)} cold ${ms(old.cold)}  warm ${ms(old.warm)}  now ${times(old.warm / renderer.warm)} faster`,
    );
  }
}
{
  const flat = figures[FLAT.label].renderer;
  const other = chromium[FLAT.label].renderer;
  console.log(
    `\n${FLAT.label}: renderer WebKitGTK cold ${ms(flat.cold)}  warm ${ms(flat.warm)},` +
      ` Chromium ${ms(other)}, WebKitGTK / Chromium ${times(flat.warm / other)}`,
  );
}
const growth = (what) => figures['1 MB'][what].warm / figures['100 KB'][what].warm;
console.log(
  `\n1 MB / 100 KB in WebKitGTK: renderer ${times(growth('renderer'))} (target at most 12x),` +
    ` marked ${times(growth('marked'))}`,
);
console.log(
  `1 MB renderer, WebKitGTK / Chromium: ${times(figures['1 MB'].renderer.warm / chromium['1 MB'].renderer)} (target at most 3x)`,
);
console.log(`same tokens and HTML as marked's lexing in WebKitGTK: ${same.join(', ')}`);
