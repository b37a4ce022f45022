// Times opening and live-reloading a realistic document in the real program (WebKitGTK,
// driven through WebKitWebDriver in automation mode), for a 100 KB and a 1 MB document:
//   open → shown:       from the click on the document's recent entry to the moment the
//                       article first holds content (painted with the next frame);
//   open → enriched:    from the same click to the end of the article's enrichment;
//   reload:             from the page hearing `file-changed` to the end of the enrichment of
//                       the re-read document (the watcher's poll interval is not included).
// Prints medians. Run under a display: xvfb-run -a -s "-screen 0 1280x800x24" node bench/open/run.mjs
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

const SIZES = [
  { label: '100 KB', bytes: 100 * 1024, runs: 5 },
  { label: '1 MB', bytes: 1024 * 1024, runs: 3 },
];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => `${value.toFixed(0)} ms`.padStart(9);

// Runs in the page: clicks the recent entry of `path` on the home screen and answers the
// times of the first frame with article content and of the end of the enrichment.
const OPEN_ONCE = `
  const path = arguments[0];
  window.__benchOpen = null;
  performance.clearMarks('skvo:article-filled');
  const entry = [...document.querySelectorAll('.recent-item')].find(
    (row) => row.querySelector('.path').textContent === path);
  let shown = null;
  const observer = new MutationObserver(() => {
    const article = document.querySelector('article.vq-content');
    if (shown === null && article && article.childElementCount > 0) shown = performance.now();
  });
  observer.observe(document.body, { childList: true, subtree: true });
  const start = performance.now();
  entry.querySelector('button.link').click();
  const poll = () => {
    const filled = performance.getEntriesByName('skvo:article-filled');
    if (shown && filled.length > 0) {
      observer.disconnect();
      window.__benchOpen = { shown: shown - start, enriched: filled[0].startTime - start };
    } else setTimeout(poll, 5);
  };
  poll();`;

const RELOAD_ONCE = `
  window.__benchReload = null;
  const poll = () => {
    const reload = performance.getEntriesByName('skvo:reload').at(-1);
    const filled = reload && performance.getEntriesByName('skvo:article-filled')
      .filter((mark) => mark.startTime > reload.startTime).at(-1);
    const status = document.querySelector('.statusbar span')?.textContent ?? '';
    if (filled && status.startsWith('渲染完成')) window.__benchReload = filled.startTime - reload.startTime;
    else setTimeout(poll, 5);
  };
  poll();`;

// WebDriver gives a script 30 s; a large document can take longer, so the page keeps its
// answer in a global and the bench polls for it.
const answer = (app, name) =>
  waitFor(() => app.execute(`return window[arguments[0]];`, name), {
    what: name,
    timeoutMs: 600000,
    intervalMs: 50,
  });

async function measure({ label, bytes, runs }) {
  const dir = makeTempDir('skvo-open-bench-');
  const path = join(dir, 'corpus.md');
  const text = generateCorpus(bytes);
  writeFileSync(path, text);
  const app = await startSkvo({ cwd: dir });
  try {
    await app.execute(
      `localStorage.setItem('vq-recent', JSON.stringify([arguments[0]]));
      location.reload();`,
      path,
    );
    await waitFor(() => app.execute(`return document.querySelector('.recent-item') !== null;`), {
      what: 'the recent entry',
    });
    const opens = [];
    const reloads = [];
    for (let run = 0; run < runs; run += 1) {
      await app.execute(OPEN_ONCE, path);
      opens.push(await answer(app, '__benchOpen'));
      await app.execute(`performance.clearMarks();`);
      writeFileSync(path, `${text}\n\nEdit ${run}.\n`);
      await app.execute(RELOAD_ONCE);
      reloads.push(await answer(app, '__benchReload'));
      await app.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'w' }));`);
      await waitFor(() => app.execute(`return document.querySelector('.recent-item') !== null;`), {
        what: 'the home screen',
      });
    }
    return {
      label,
      cold: opens[0],
      shown: median(opens.slice(1).map((o) => o.shown)),
      enriched: median(opens.slice(1).map((o) => o.enriched)),
      reload: median(reloads),
    };
  } finally {
    await app.close();
  }
}

console.log('Opening a document in the real program (WebKitGTK), medians of the warm runs');
console.log('size        cold shown  cold enriched  first shown    enriched    reload');
for (const size of SIZES) {
  const r = await measure(size);
  console.log(
    `${r.label.padEnd(10)}${ms(r.cold.shown)}   ${ms(r.cold.enriched)}    ${ms(r.shown)}   ${ms(r.enriched)} ${ms(r.reload)}`,
  );
}
