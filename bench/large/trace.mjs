// Where the page's thread spends each long frame gap while the 1 MB corpus document opens in
// the built viewer, read from a Chromium trace: script, style, layout, paint and the
// collector per gap, and what made the engine restyle when a style pass alone went over a
// quarter second. WebKitGTK has no such trace; its gaps are in close.mjs, and this tells what
// to look for there.
// Run: node bench/large/trace.mjs (after scripts/build.sh)
import { openViewer } from '../../testkit/browser/viewerSupport.mjs';
import { REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';

const GAP_MS = 150;
const LONG_STYLE_MS = 250;
const STEPS = [
  'FunctionCall',
  'UpdateLayoutTree',
  'Layout',
  'PrePaint',
  'Paint',
  'ParseHTML',
  'MinorGC',
  'MajorGC',
  'HitTest',
];

const viewer = await openViewer();
const { page } = viewer;
await page.evaluate(() => window.__skvoTestImport('# warm\n\nup'));
await page.waitForFunction(
  () => document.querySelector('.app article.vq-content')?.getAttribute('aria-busy') === 'false',
);
const session = await page.context().newCDPSession(page);
const events = [];
session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
const traced = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
await session.send('Tracing.start', {
  categories: [
    'blink.user_timing',
    'devtools.timeline',
    'disabled-by-default-devtools.timeline',
    'disabled-by-default-devtools.timeline.invalidationTracking',
  ].join(','),
  transferMode: 'ReportEvents',
});
await page.evaluate(
  ([text, threshold]) => {
    performance.mark('bench-open');
    const beat = { gaps: [], running: true };
    window.__benchBeat = beat;
    let last = performance.now();
    const frame = (now) => {
      if (now - last > threshold) beat.gaps.push([last, now - last]);
      last = now;
      if (beat.running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    window.__skvoTestImport(text);
  },
  [REALISTIC['1mb.md'](), GAP_MS],
);
await page.waitForFunction(
  () => {
    const article = document.querySelector('.app article.vq-content');
    return article?.childElementCount > 100 && article.getAttribute('aria-busy') === 'false';
  },
  null,
  { timeout: 600_000 },
);
const { gaps, openedAt } = await page.evaluate(() => {
  window.__benchBeat.running = false;
  return {
    gaps: window.__benchBeat.gaps,
    openedAt: performance.getEntriesByName('bench-open')[0].startTime,
  };
});
await session.send('Tracing.end');
await traced;
await viewer.close();

// Trace times are in microseconds on the trace's clock; the mark ties them to the page's.
const mark = events.find((event) => event.name === 'bench-open');
const pageTime = (ts) => (ts - mark.ts) / 1000 + openedAt;
const within = ([start, gap], event) => {
  const at = pageTime(event.ts);
  return at >= start && at < start + gap;
};
const timed = events.filter((event) => event.ph === 'X' && event.dur && STEPS.includes(event.name));

console.log(
  `Chromium, 1 MB open: frame gaps over ${GAP_MS} ms (from the open, ms), and their work`,
);
for (const gap of gaps) {
  const sums = new Map();
  for (const event of timed.filter((candidate) => within(gap, candidate))) {
    sums.set(event.name, (sums.get(event.name) ?? 0) + event.dur / 1000);
  }
  const work = [...sums]
    .sort((a, b) => b[1] - a[1])
    .map(([name, ms]) => `${name} ${ms.toFixed(0)}`)
    .join(', ');
  console.log(`  at ${Math.round(gap[0] - openedAt)}: ${Math.round(gap[1])} ms: ${work}`);
  if ((sums.get('UpdateLayoutTree') ?? 0) < LONG_STYLE_MS) continue;
  const causes = new Map();
  for (const event of events.filter((candidate) => within(gap, candidate))) {
    if (!/StyleRecalcInvalidation|StyleInvalidatorInvalidation/.test(event.name)) continue;
    const data = event.args?.data ?? {};
    const cause = `${data.reason ?? event.name} ${data.nodeName ?? ''}`;
    causes.set(cause, (causes.get(cause) ?? 0) + 1);
  }
  for (const [cause, count] of [...causes].sort((a, b) => b[1] - a[1]).slice(0, 5)) {
    console.log(`      restyle cause x${count}: ${cause}`);
  }
}
