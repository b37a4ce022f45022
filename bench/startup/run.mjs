// Start-up and memory of the real program against a blank WebKitGTK window (blank_window.c,
// the same GTK 3 + WebKitGTK 4.1 libraries and window size, nothing else). Both start the
// same way, through WebKitWebDriver under their own D-Bus session, on the same display.
//   start → home painted:  from the program's process start (/proc) to the page's first
//                          contentful paint (the home screen; the blank page's one word);
//   start → 10 KB shown:   from process start to the article filled with the document named
//                          on the command line (painted with the next frame);
//   memory:                resident set (RSS) and proportional set (PSS, shared pages split
//                          between their users) of the host and its web processes, a second
//                          after the page is ready, at the home screen and with a 10 KB and a
//                          1 MB document open.
// Medians of 5 runs; the kinds take turns within each run, so the ratios share the machine's
// load. Run under a display:
//   SKVO_BINARY=build/skvo xvfb-run -a -s "-screen 0 1280x800x24" node bench/startup/run.mjs
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeTempDir, skvoBinary, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

const RUNS = Number(process.env.SKVO_BENCH_RUNS ?? 5);
const CLOCK_TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function buildBlankWindow() {
  const dir = makeTempDir('skvo-startup-bench-');
  const binary = join(dir, 'blank-window');
  const source = fileURLToPath(new URL('./blank_window.c', import.meta.url));
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', 'webkit2gtk-4.1'], {
    encoding: 'utf8',
  });
  execFileSync('sh', ['-c', `cc -O2 -o "$0" "$1" ${flags}`, binary, source]);
  return binary;
}

// Every process: pid → {ppid, pgrp, name, start (clock ticks after boot)}.
function processes() {
  const table = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      table.set(Number(entry), {
        ppid: Number(fields[1]),
        pgrp: Number(fields[2]),
        name,
        start: Number(fields[19]),
      });
    } catch {
      // the process ended while the table was read
    }
  }
  return table;
}

function descendants(table, pid) {
  const found = [];
  for (const [child, info] of table) {
    if (info.ppid === pid) found.push(child, ...descendants(table, child));
  }
  return found;
}

const memoryOf = (pid) => {
  const kib = (text, key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return { rss: kib(rollup, 'Rss') / 1024, pss: kib(rollup, 'Pss') / 1024 };
};

// The started program (the session's process named like its binary) and its web processes.
function sessionProcesses(app, binary) {
  const table = processes();
  const name = binary.split('/').pop().slice(0, 15);
  const host = [...table].find(([, info]) => info.pgrp === app.processGroup && info.name === name);
  if (!host) throw new Error(`no ${name} process in the session`);
  const helpers = descendants(table, host[0]).map((pid) => ({ pid, ...table.get(pid) }));
  return {
    host: { pid: host[0], ...host[1] },
    web: helpers.filter((p) => p.name.startsWith('WebKitWebProces')),
  };
}

// Epoch milliseconds of a process's start, from its start in clock ticks after boot.
function startEpoch(startTicks) {
  const now = Date.now();
  const uptime = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]);
  return now - uptime * 1000 + (startTicks * 1000) / CLOCK_TICKS;
}

const PAINTED = `
  const paint = performance.getEntriesByName('first-contentful-paint')[0];
  return paint ? performance.timeOrigin + paint.startTime : null;`;
const FILLED = `
  const filled = performance.getEntriesByName('skvo:article-filled')[0];
  const done = (document.querySelector('.statusbar span')?.textContent ?? '').startsWith('渲染完成');
  return filled && done ? performance.timeOrigin + filled.startTime : null;`;
const READY = 'return document.readyState === "complete";';

async function measure(kind, binary, document) {
  const dir = makeTempDir('skvo-startup-run-');
  const args = [];
  if (document) {
    writeFileSync(join(dir, 'document.md'), document);
    args.push('document.md');
  }
  const app = await startSkvo({ binary, args, cwd: dir, ready: READY });
  try {
    const shown = await waitFor(() => app.execute(document ? FILLED : PAINTED), {
      what: `${kind} shown`,
      timeoutMs: 300000,
      intervalMs: 50,
    });
    // Memory once the page has settled: the same pause for every kind.
    await sleep(1000);
    const { host, web } = sessionProcesses(app, binary);
    const hostMemory = memoryOf(host.pid);
    const webMemory = web.map((p) => memoryOf(p.pid));
    return {
      ms: shown - startEpoch(host.start),
      host: hostMemory,
      web: {
        rss: webMemory.reduce((sum, m) => sum + m.rss, 0),
        pss: webMemory.reduce((sum, m) => sum + m.pss, 0),
      },
      webProcesses: web.length,
    };
  } finally {
    await app.close();
  }
}

const blank = buildBlankWindow();
const KINDS = [
  { kind: 'blank WebKitGTK window', binary: blank },
  { kind: 'SKVO home screen', binary: skvoBinary },
  { kind: 'SKVO 10 KB document', binary: skvoBinary, document: generateCorpus(10 * 1024) },
  { kind: 'SKVO 1 MB document', binary: skvoBinary, document: generateCorpus(1024 * 1024) },
];
const results = new Map(KINDS.map(({ kind }) => [kind, []]));
for (let run = 0; run < RUNS; run += 1) {
  for (const { kind, binary, document } of KINDS) {
    results.get(kind).push(await measure(kind, binary, document));
  }
}

const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(`Start-up and memory, medians of ${RUNS} runs (load average ${load})`);
console.log(
  'kind                       start→shown    host RSS   host PSS    web RSS    web PSS   all PSS',
);
const summary = new Map();
for (const { kind } of KINDS) {
  const runs = results.get(kind);
  const row = {
    ms: median(runs.map((r) => r.ms)),
    hostRss: median(runs.map((r) => r.host.rss)),
    hostPss: median(runs.map((r) => r.host.pss)),
    webRss: median(runs.map((r) => r.web.rss)),
    webPss: median(runs.map((r) => r.web.pss)),
    allPss: median(runs.map((r) => r.host.pss + r.web.pss)),
    allRss: median(runs.map((r) => r.host.rss + r.web.rss)),
  };
  summary.set(kind, row);
  const mb = (value) => `${value.toFixed(1)} MB`.padStart(10);
  console.log(
    `${kind.padEnd(26)} ${`${row.ms.toFixed(0)} ms`.padStart(11)} ${mb(row.hostRss)} ${mb(row.hostPss)} ${mb(row.webRss)} ${mb(row.webPss)} ${mb(row.allPss)}`,
  );
}
const base = summary.get('blank WebKitGTK window');
const ratio = (value, of) => `${(value / of).toFixed(2)}×`;
console.log('\nAgainst the blank window (ratios of the medians):');
for (const { kind } of KINDS.slice(1)) {
  const row = summary.get(kind);
  console.log(
    `${kind.padEnd(26)} time ${ratio(row.ms, base.ms)}   RSS host+web ${ratio(row.allRss, base.allRss)}   PSS host+web ${ratio(row.allPss, base.allPss)}`,
  );
}
