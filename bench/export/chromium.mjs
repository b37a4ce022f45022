// Exports in Chromium through the built viewer: the time from a click on the export button to
// the file reaching the browser's downloads (without a shell the download stands in for the
// save dialog and the write). Meanwhile the renderer's memory is sampled: its resident and
// proportional set from /proc, and the JavaScript heap as the page's engine reports it.
import { statSync } from 'node:fs';
import { openViewer, showMarkdown } from '../../testkit/browser/viewerSupport.mjs';
import { printCpuProfile } from '../../testkit/browser/cpuProfile.mjs';
import { CLICK, INSTALL_PROBE, phases, READ_PROBE } from './probe.mjs';
import { commandLine, descendants, grownMost, memoryOf, sampleMemory } from './processMemory.mjs';

const renderers = () =>
  descendants()
    .filter((entry) => commandLine(entry.pid).includes('--type=renderer'))
    .map((entry) => entry.pid);

async function jsHeapMiB(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'JSHeapUsedSize').value / 2 ** 20;
}

/** Samples the page's JavaScript heap every `intervalMs` until `stop()` answers the peak. */
function sampleHeap(session, intervalMs = 100) {
  let peak = 0;
  let running = true;
  const loop = (async () => {
    while (running) {
      peak = Math.max(peak, await jsHeapMiB(session).catch(() => 0));
      await new Promise((done) => setTimeout(done, intervalMs));
    }
  })();
  return {
    async stop() {
      running = false;
      await loop;
      return peak;
    },
  };
}

async function exportOnce(viewer, session, { icon }) {
  const { page } = viewer;
  const pids = renderers();
  const before = Object.fromEntries(pids.map((pid) => [pid, memoryOf(pid)]));
  const heapBefore = await jsHeapMiB(session);
  const sampler = sampleMemory(() => pids);
  const heap = sampleHeap(session);
  const started = performance.now();
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 30 * 60000 }),
    // A click through the page: the export keeps the page busy for longer than a driven
    // click is willing to wait for its aftermath.
    page.evaluate(`(() => { ${CLICK} })()`.replace('arguments[0]', JSON.stringify(icon))),
  ]);
  const doneAt = performance.now() - started;
  const peaks = sampler.stop();
  const heapPeak = await heap.stop();
  const { size } = statSync(await download.path());
  await download.delete();
  await page.waitForFunction(() => !document.querySelector('button[aria-busy="true"]'), null, {
    timeout: 600000,
  });
  const record = await page.evaluate(`(() => { ${READ_PROBE} })()`);
  const pid = grownMost(pids, before, peaks);
  return {
    ms: doneAt,
    bytes: size,
    phases: phases(record, doneAt),
    layoutWidth: record.layoutWidth,
    memory: {
      before: { ...before[pid], heap: heapBefore },
      peak: { ...peaks.get(pid), heap: heapPeak },
      renderers: pids.length,
    },
  };
}

/**
 * Runs every case in a fresh browser: [{label, markdown, icon, runs}] → [{label, runs}]. With
 * `profile`, one more export of each case runs under the CPU profiler (not timed).
 */
export async function benchChromium(cases, { profile = false } = {}) {
  const results = [];
  for (const item of cases) {
    if (item.runs <= 0) continue;
    const viewer = await openViewer();
    try {
      // A loaded machine can take longer than the viewer's render budget.
      await viewer.page.evaluate(() => (window.__skvoRenderBudgetMs = 3600000));
      await showMarkdown(viewer.page, item.markdown);
      await viewer.page.waitForFunction(
        () => document.querySelectorAll('.mermaid-block:not(:has(svg))').length === 0,
        null,
        { timeout: 120000 },
      );
      await viewer.page.evaluate(INSTALL_PROBE);
      const session = await viewer.page.context().newCDPSession(viewer.page);
      await session.send('Performance.enable');
      const runs = [];
      for (let run = 0; run < item.runs; run += 1) {
        runs.push(await exportOnce(viewer, session, item));
      }
      results.push({ label: item.label, runs });
      if (profile) {
        await printCpuProfile(viewer.page, item.label, () => exportOnce(viewer, session, item));
      }
    } finally {
      await viewer.close();
    }
  }
  return results;
}
