// The export benchmarks in one run: PDF of a 100 KB and a 1 MB document and Word of a 100 KB
// document with 20 formulas and 5 diagrams, first in the real program (WebKitGTK), then in
// Chromium through the built page. Prints medians, the memory of the engine's web process
// during the exports, and where the time went. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x800x24" node bench/export/run.mjs
// With SKVO_BINARY_BEFORE naming the program of an earlier build, that build and SKVO_BINARY
// are measured side by side in WebKitGTK, taking turns, and compared; KEEP_FILES=<folder>
// keeps each build's last file there.
import { benchChromium } from './chromium.mjs';
import { figureDocument, proseDocument } from './documents.mjs';
import { benchWebKit } from './webkit.mjs';
import { loadAverage, median } from '../../testkit/figures.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const RUNS_1MB = Number(process.env.RUNS_1MB ?? 3);
const ENGINES = (process.env.ENGINES ?? 'webkit,chromium').split(',');
const BUILDS = process.env.SKVO_BINARY_BEFORE
  ? [
      { name: 'before', binary: process.env.SKVO_BINARY_BEFORE },
      { name: 'after', binary: process.env.SKVO_BINARY },
    ]
  : [{ name: '', binary: process.env.SKVO_BINARY }];

const CASES = [
  { label: 'PDF, 100 KB', markdown: proseDocument(100 * 1024), icon: '🖨️', runs: RUNS },
  { label: 'PDF, 1 MB', markdown: proseDocument(1024 * 1024), icon: '🖨️', runs: RUNS_1MB },
  {
    label: 'DOCX, 100 KB, 20 formulas, 5 diagrams',
    markdown: figureDocument(100 * 1024, 20, 5),
    icon: '📄',
    runs: RUNS,
  },
]
  .map((item) => ({ ...item, extension: item.icon === '📄' ? 'docx' : 'pdf' }))
  .filter((item) => item.label.toLowerCase().includes((process.env.ONLY ?? '').toLowerCase()));

const load = () => loadAverage();
const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
const mib = (value) =>
  value === null || value === undefined ? '   -' : value.toFixed(0).padStart(4);
const col = (text, width) => String(text).padEnd(width);

const results = [];
for (const engine of ENGINES) {
  const loadBefore = load();
  const started = performance.now();
  const answers =
    engine === 'webkit'
      ? await benchWebKit(CASES, { builds: BUILDS })
      : await benchChromium(CASES, { profile: process.env.PROFILE === '1' });
  const name = engine === 'webkit' ? 'WebKitGTK' : 'Chromium';
  results.push(
    ...answers.map((answer) => ({
      ...answer,
      engine: answer.build ? `${name} ${answer.build}` : name,
    })),
  );
  console.log(
    `${name}: done in ${s(performance.now() - started)}, load average before ${loadBefore}, after ${load()}`,
  );
}

console.log('\nExport time, from the click to the complete file (median, every run in brackets)');
const ENGINE_WIDTH = 18;
console.log(
  `${col('document', 40)}${col('engine', ENGINE_WIDTH)}${col('median', 10)}${col('ratio', 7)}runs`,
);
for (const item of CASES) {
  const rows = results.filter((result) => result.label === item.label);
  const chromium = rows.find((row) => row.engine === 'Chromium');
  for (const row of rows) {
    const time = median(row.runs.map((run) => run.ms));
    const ratio = chromium ? (time / median(chromium.runs.map((run) => run.ms))).toFixed(2) : '-';
    const kb = Math.round(median(row.runs.map((run) => run.bytes)) / 1024);
    console.log(
      `${col(item.label, 40)}${col(row.engine, ENGINE_WIDTH)}${col(s(time), 10)}${col(ratio, 7)}` +
        `[${row.runs.map((run) => (run.ms / 1000).toFixed(2)).join(', ')}], ` +
        `file ${kb} KB, layout ${Math.round(row.runs[0].layoutWidth)} px wide`,
    );
  }
}

console.log(
  '\nMemory of the web process (WebKitGTK) / renderer (Chromium), MiB, sampled every 100 ms:' +
    '\nbefore the click → peak during the export (median of the runs; highest peak)',
);
console.log(
  `${col('document', 40)}${col('engine', ENGINE_WIDTH)}   RSS before→peak (max)   PSS before→peak (max)   JS heap`,
);
for (const item of CASES) {
  for (const row of results.filter((result) => result.label === item.label)) {
    const m = (pick) => median(row.runs.map((run) => pick(run.memory) ?? 0));
    const max = (pick) => Math.max(...row.runs.map((run) => pick(run.memory) ?? 0));
    const heap =
      row.engine === 'Chromium'
        ? `${mib(m((x) => x.before.heap))} → ${mib(m((x) => x.peak.heap))}`
        : '   -';
    console.log(
      `${col(item.label, 40)}${col(row.engine, ENGINE_WIDTH)}` +
        `  ${mib(m((x) => x.before.rss))} → ${mib(m((x) => x.peak.rss))} (${mib(max((x) => x.peak.rss))})` +
        `      ${mib(m((x) => x.before.pss))} → ${mib(m((x) => x.peak.pss))} (${mib(max((x) => x.peak.pss))})` +
        `      ${heap}`,
    );
  }
}

console.log('\nWhere the time went (median of the runs, ms; counts in brackets)');
for (const item of CASES) {
  for (const row of results.filter((result) => result.label === item.label)) {
    const m = (key) => median(row.runs.map((run) => run.phases[key]));
    const line = [
      `to first capture ${m('firstCapture').toFixed(0)}`,
      `captures ${m('captureMs').toFixed(0)} (${m('captures')})`,
      `JPEG ${m('jpegMs').toFixed(0)} (${m('jpegs')}, ${m('jpegMpx').toFixed(1)} Mpx → ${(m('jpegBytes') / 2 ** 20).toFixed(1)} MiB)`,
      `PNG ${m('pngMs').toFixed(0)} (${m('pngs')})`,
      `pixel reads ${m('readPixelsMs').toFixed(0)}`,
      `fetches ${m('fetchMs').toFixed(0)} (${m('fetches')})`,
      `assembly ${m('assemblyMs').toFixed(0)}`,
      `base64 ${m('base64Ms').toFixed(0)}`,
      `after base64 to file ${m('writeMs').toFixed(0)}`,
      `longest stall ${m('longestBlockMs').toFixed(0)}`,
      `longest capture ${m('longestCaptureMs').toFixed(0)}`,
    ];
    // Where each run's longest stall fell.
    line.push(...row.runs.map((run) => `stall ${run.phases.longestBlockWhere}`));
    console.log(`${item.label} — ${row.engine}\n  ${line.join(', ')}`);
  }
}

// The two builds side by side: medians of the runs, and after ÷ before.
const sideBySide = (label) => {
  const of = (build) =>
    results.find((row) => row.label === label && row.engine === `WebKitGTK ${build}`);
  const before = of('before');
  const after = of('after');
  if (!before || !after) return;
  const figures = (row) => ({
    time: median(row.runs.map((run) => run.ms)),
    stall: median(row.runs.map((run) => run.phases.longestBlockMs)),
    peak: median(row.runs.map((run) => run.memory.peak?.rss ?? 0)),
    pss: median(row.runs.map((run) => run.memory.peak?.pss ?? 0)),
    file: median(row.runs.map((run) => run.bytes)) / 2 ** 20,
  });
  const [b, a] = [figures(before), figures(after)];
  const line = (name, show, key) =>
    console.log(
      `  ${col(name, 26)}${col(show(b[key]), 12)}${col(show(a[key]), 12)}${(a[key] / b[key]).toFixed(2)}`,
    );
  console.log(`${label} (${before.runs.length} runs each)`);
  console.log(`  ${col('', 26)}${col('before', 12)}${col('after', 12)}after ÷ before`);
  line('time', s, 'time');
  line('longest stall', (ms) => `${ms.toFixed(0)} ms`, 'stall');
  line('web process peak RSS', (v) => `${v.toFixed(0)} MiB`, 'peak');
  line('web process peak PSS', (v) => `${v.toFixed(0)} MiB`, 'pss');
  line('file', (v) => `${v.toFixed(1)} MiB`, 'file');
};
if (BUILDS.length > 1) {
  console.log('\nWebKitGTK, the two builds side by side (median of the runs)');
  for (const item of CASES) sideBySide(item.label);
}
