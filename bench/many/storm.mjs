// Storms of changes to the open document in the real program, with a frame heartbeat in the
// page: a document rewritten 20 times a second for 10 s, and one growing line by line like a
// log for 10 s. Prints the longest gap between frames during each storm against the time of
// one render of the same document (its re-read measured alone, before the storm), and how long
// after the last change the final content was on screen. Medians of RUNS runs.
// Run under a display: SKVO_BINARY=build/skvo xvfb-run -a -s "-screen 0 1280x800x24" node bench/many/storm.mjs
import { appendFileSync, closeSync, openSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';
import { loadAverage, median } from '../../testkit/figures.mjs';

const RUNS = Number(process.env.SKVO_STORM_RUNS ?? 3);
const BYTES = Number(process.env.SKVO_STORM_BYTES ?? 100 * 1024);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const BEAT_START = `
  const beat = { longest: 0, running: true };
  let last = performance.now();
  const frame = (now) => {
    beat.longest = Math.max(beat.longest, now - last);
    last = now;
    if (beat.running) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.__stormBeat = beat;`;
const BEAT_STOP = `window.__stormBeat.running = false; return window.__stormBeat.longest;`;

const LAST_PARAGRAPH = `
  const article = document.querySelector('article.vq-content');
  const status = document.querySelector('.statusbar span')?.textContent ?? '';
  // The corpus may end with footnotes, so the marker is looked for anywhere in the article.
  return article?.getAttribute('aria-busy') === 'false' && status.startsWith('渲染完成')
    && [...article.querySelectorAll('p')].some((p) => p.textContent === arguments[0]);`;

const version = (body, n) => `# Version ${n}\n\n${body}\n\nEnd of version ${n}.\n`;

function writeInPlace(path, text) {
  const fd = openSync(path, 'w');
  writeSync(fd, text);
  closeSync(fd);
}

async function shownAfter(app, lastParagraph, since) {
  await waitFor(() => app.execute(LAST_PARAGRAPH, lastParagraph), {
    what: lastParagraph,
    timeoutMs: 300_000,
    intervalMs: 20,
  });
  return Date.now() - since;
}

async function runOnce() {
  const dir = makeTempDir('skvo-storm-bench-');
  const path = join(dir, 'storm.md');
  const body = generateCorpus(BYTES);
  writeFileSync(path, version(body, 0));
  const app = await startSkvo({ cwd: dir, args: [path] });
  try {
    await shownAfter(app, 'End of version 0.', Date.now());
    // One re-read and render alone, from the change to the screen (the watcher's poll included).
    let since = Date.now();
    writeInPlace(path, version(body, 1));
    const single = await shownAfter(app, 'End of version 1.', since);

    await app.execute(BEAT_START);
    for (let n = 2; n <= 201; n += 1) {
      writeInPlace(path, version(body, n));
      // The storm's pace, twenty writes a second, is what the bench measures under.
      await sleep(50);
    }
    since = Date.now();
    const rewriteShown = await shownAfter(app, 'End of version 201.', since);
    const rewriteGap = await app.execute(BEAT_STOP);

    writeFileSync(path, '# Log\n\n');
    await app.execute(BEAT_START);
    for (let n = 1; n <= 200; n += 1) {
      appendFileSync(path, `line ${n}\n\n`);
      // A log growing at twenty lines a second.
      await sleep(50);
    }
    since = Date.now();
    const logShown = await shownAfter(app, 'line 200', since);
    const logGap = await app.execute(BEAT_STOP);
    return { single, rewriteGap, rewriteShown, logGap, logShown };
  } finally {
    await app.close();
  }
}

const runs = [];
for (let i = 0; i < RUNS; i += 1) runs.push(await runOnce());
const load = loadAverage(1);
const pick = (key) => median(runs.map((run) => run[key]));
const ms = (value) => `${value.toFixed(0)} ms`;
console.log(
  `Storms on a ${Math.round(BYTES / 1024)} KB document, medians of ${RUNS} runs (load average ${load})`,
);
console.log(`one change alone, change to screen:          ${ms(pick('single'))}`);
console.log(
  `20 rewrites/s for 10 s: longest frame gap     ${ms(pick('rewriteGap'))} (${(pick('rewriteGap') / pick('single')).toFixed(2)}x one change)`,
);
console.log(`                        last change to screen ${ms(pick('rewriteShown'))}`);
console.log(
  `log, 20 lines/s, 10 s:  longest frame gap     ${ms(pick('logGap'))} (${(pick('logGap') / pick('single')).toFixed(2)}x one change)`,
);
console.log(`                        last line to screen   ${ms(pick('logShown'))}`);
