// Exports in the real program (WebKitGTK, driven through WebKitWebDriver in automation mode):
// the export button is clicked in the page, the native save dialog is answered by the
// stand-in file chooser portal the desktop tests use, and the time runs until the shell's
// write has put the complete file in place (it is written aside and renamed over the name).
// Meanwhile the web process's memory is sampled. Two builds of the program (before and after a
// change) are measured side by side: both are open at once, idle but for the export running,
// and take turns, so a change in the machine's load falls on both alike.
import { copyFileSync, existsSync, mkdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileChooserPortal } from '../../testkit/desktop/fakePortals.mjs';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { CLICK, INSTALL_PROBE, phases, READ_PROBE } from './probe.mjs';
import { descendants, grownMost, memoryOf, sampleMemory } from './processMemory.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Environment whose save dialog answers every request with `folder`/{proposed name}. */
const saveDialogAnswering = (dir, folder) =>
  fileChooserPortal(join(dir, 'data'), { saveFolder: folder });

/** The web processes of one program (below its own WebDriver session). */
const webProcesses = (app) =>
  descendants(app.processGroup)
    .filter((entry) => entry.comm.startsWith('WebKitWebProc'))
    .map((entry) => entry.pid);

const RENDERED = `
  const article = document.querySelector('article.vq-content');
  return !!article && article.childElementCount > 0 &&
    article.getAttribute('aria-busy') === 'false' &&
    !document.querySelector('.mermaid-block:not(:has(svg))');`;

const LIFTED_BUDGET_MS = 3600000;
const BUSY = 'return !!document.querySelector("button[aria-busy=true]");';

/** Waits for `output`; fails when the export ends without writing it. */
async function fileOrEnd(app, output, icon) {
  let seenBusy = false;
  let ended = false;
  let asking = null;
  while (!existsSync(output)) {
    if (ended) throw new Error(`the ${icon} export ended without writing ${output}`);
    // The page answers only between the export's steps, so the question runs beside the
    // file check instead of holding it up.
    // A question the page could not answer within the client's five minutes (its thread
    // held up by one long step) is asked again; the export is still running.
    asking ??= app.execute(BUSY).then(
      (busy) => {
        asking = null;
        ended = seenBusy && !busy && !existsSync(output);
        seenBusy ||= busy;
      },
      () => (asking = null),
    );
    await sleep(10);
  }
}

/** One export: ms from the click to the complete file, its phases and the memory peaks. */
async function exportOnce(app, { icon }, output) {
  rmSync(output, { force: true });
  const pids = webProcesses(app);
  const before = Object.fromEntries(pids.map((pid) => [pid, memoryOf(pid)]));
  const sampler = sampleMemory(() => pids);
  const started = performance.now();
  await app.execute(CLICK, icon);
  await fileOrEnd(app, output, icon);
  const doneAt = performance.now() - started;
  const peaks = sampler.stop();
  await waitFor(() => app.execute('return !document.querySelector("button[aria-busy=true]");'), {
    timeoutMs: 600000,
    what: `the end of the ${icon} export`,
  });
  const record = await app.execute(READ_PROBE);
  const pid = grownMost(pids, before, peaks);
  return {
    ms: doneAt,
    bytes: statSync(output).size,
    phases: phases(record, doneAt),
    status: [record.statusBefore, record.status],
    layoutWidth: record.layoutWidth,
    memory: { before: before[pid], peak: peaks.get(pid), webProcesses: pids.length },
  };
}

/** Opens `path` with the render budget lifted, once the page listens for open requests. */
async function openLifted(app, path) {
  await waitFor(() => app.execute('return !!document.querySelector(".home");'), {
    what: 'the home screen',
  });
  for (let attempt = 0; ; attempt += 1) {
    await app.execute(
      `window.__skvoRenderBudgetMs = ${LIFTED_BUDGET_MS};
       window.__SKVO_DISPATCH__('open-file', JSON.stringify(arguments[0]));`,
      path,
    );
    try {
      return await waitFor(() => app.execute('return !document.querySelector(".home");'), {
        timeoutMs: 10000,
        what: 'the document view',
      });
    } catch (error) {
      // The page subscribes to open requests a moment after its home screen shows.
      if (attempt >= 5) throw error;
    }
  }
}

/** A program showing `item`'s document, ready to export into `out`. */
async function openCase(binary, dir, item, { width, height }) {
  const out = join(dir, 'out');
  mkdirSync(out);
  const path = join(dir, 'bench.md');
  writeFileSync(path, item.markdown);
  const app = await startSkvo({ cwd: dir, binary, env: saveDialogAnswering(dir, out) });
  try {
    await app.setWindowRect({ width, height });
    // A loaded machine can take longer than the viewer's render budget, after which it
    // shows the source; the bench lifts the budget, then hands the program the document as
    // the host hands it an open request.
    await openLifted(app, path);
    await waitFor(() => app.execute(RENDERED), {
      timeoutMs: 600000,
      what: 'the rendered document',
    });
    await app.execute(INSTALL_PROBE);
  } catch (error) {
    await app.close();
    throw error;
  }
  return { app, output: join(out, `bench.${item.extension}`) };
}

/**
 * Runs every case in programs of its own, one per build: [{label, markdown, icon, extension,
 * runs}] and [{name, binary}]. The builds take turns, in the order reversed every other run.
 * Answers [{label, build, runs: [exportOnce results]}].
 */
export async function benchWebKit(
  cases,
  { builds = [{ name: '', binary: undefined }], width = 1100, height = 700 } = {},
) {
  const results = [];
  for (const item of cases) {
    if (item.runs <= 0) continue;
    const opened = [];
    try {
      for (const build of builds) {
        const dir = makeTempDir('skvo-export-bench-');
        opened.push({
          build,
          dir,
          ...(await openCase(build.binary, dir, item, { width, height })),
        });
      }
      const runs = new Map(opened.map(({ build }) => [build, []]));
      for (let run = 0; run < item.runs; run += 1) {
        const order = run % 2 === 0 ? opened : [...opened].reverse();
        for (const { build, app, output } of order) {
          runs.get(build).push(await exportOnce(app, item, output));
          // KEEP_FILES=<folder> keeps each build's last file, to compare their pages.
          if (process.env.KEEP_FILES) {
            const name = `${build.name || 'build'}-${item.label.replace(/\W+/g, '-')}.${item.extension}`;
            copyFileSync(output, join(process.env.KEEP_FILES, name));
          }
        }
      }
      for (const { build } of opened) {
        results.push({ label: item.label, build: build.name, runs: runs.get(build) });
      }
    } finally {
      for (const { app, dir } of opened) {
        await app.close();
        rmSync(dir, { recursive: true, force: true });
      }
    }
  }
  return results;
}
