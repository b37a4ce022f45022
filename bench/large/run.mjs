// Large and hostile documents in WebKitGTK (the desktop program's engine) and Chromium, in
// one run: the 1 MB document opened and reloaded the plain way (rendered on the page's
// thread, inserted in one piece) and the fast way (worker, slices), then hostile inputs
// through the fast way. Prints medians and the ratios the fast way is held to.
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { servePage } from '../../testkit/browser/builtPage.mjs';
import { launchChromium } from '../../testkit/browser/launchChromium.mjs';
import { buildBenchPage } from './buildPage.mjs';
import { HOSTILE, REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';

const RUNS = Number(process.env.SKVO_BENCH_RUNS ?? 3);
// SKVO_BENCH_ONLY=hostile measures the hostile inputs alone (a quick look after a change).
const HOSTILE_ONLY = process.env.SKVO_BENCH_ONLY === 'hostile';
// SKVO_BENCH_ONLY=phases prints where the time of one 1 MB render goes, per engine.
const PHASES_ONLY = process.env.SKVO_BENCH_ONLY === 'phases';
// SKVO_BENCH_ONLY=leave times leaving the 1 MB document for a small one, with the memory.
const LEAVE_ONLY = process.env.SKVO_BENCH_ONLY === 'leave';
const fileName = (label) => label.replace(/[^a-z0-9.]+/gi, '-');

function jobs() {
  const list = [];
  if (LEAVE_ONLY) return leaveJobs();
  if (PHASES_ONLY) {
    return Array.from({ length: RUNS }, () => `return await window.skvoPhases('1mb.md');`);
  }
  if (HOSTILE_ONLY) {
    return Object.keys(HOSTILE).map(
      (label) => `return await window.skvoLarge.hostile('${fileName(label)}');`,
    );
  }
  for (let run = 0; run < RUNS; run++) {
    for (const path of ['plain', 'fast']) {
      list.push(`return await window.skvoLarge.open('${path}', '1mb.md');`);
    }
  }
  for (let run = 0; run < RUNS; run++) {
    for (const path of ['plain', 'fast']) {
      list.push(`return await window.skvoLarge.reload('${path}', '1mb.md');`);
    }
  }
  list.push(`return await window.skvoLarge.compare('1mb.md');`);
  for (const label of Object.keys(HOSTILE)) {
    list.push(`return await window.skvoLarge.hostile('${fileName(label)}');`);
  }
  return list;
}

// The blank page first (the home screen's memory), then per run the 1 MB document left
// plainly and fast, the memory read after the open and after the leave.
function leaveJobs() {
  const list = [`return await window.skvoLarge.blank();`];
  for (let run = 0; run < RUNS; run++) {
    for (const path of ['plain', 'fast']) {
      list.push(`await window.skvoLarge.open('fast', '1mb.md'); return {};`);
      list.push(`return await window.skvoLarge.leave('${path}', '1mb.md');`);
    }
  }
  return list;
}

function summariseLeave(answers, memory = []) {
  const runs = { plain: [], fast: [] };
  let next = 1;
  for (let run = 0; run < RUNS; run++) {
    for (const path of ['plain', 'fast']) {
      const opened = memory[next] ?? null;
      next++;
      runs[path].push({ ...answers[next], opened, left: memory[next] ?? null });
      next++;
    }
  }
  const m = (list, key) => median(list.map((answer) => answer[key]));
  return Object.fromEntries([
    ['home', memory[0] ?? null],
    ...['plain', 'fast'].map((p) => [
      p,
      Object.fromEntries(
        ['switched', 'complete', 'removal', 'longestGap', 'opened', 'left'].map((key) => [
          key,
          m(runs[p], key),
        ]),
      ),
    ]),
  ]);
}

function printLeave(engine, s) {
  console.log(`\n${engine}: leaving the 1 MB document for a small one, median of ${RUNS}`);
  for (const p of ['plain', 'fast']) {
    const r = s[p];
    console.log(
      `  ${p.padEnd(5)}: small shown ${ms(r.switched)}  enriched ${ms(r.complete)}  one-step removal ${ms(r.removal)}  longest frame gap ${ms(r.longestGap)}`,
    );
  }
  if (s.home === null) return;
  const mib = (v) => (v === null ? '-' : `${v.toFixed(0)} MiB`);
  console.log(
    `  web process memory: blank page ${mib(s.home)}, 1 MB open ${mib(s.fast.opened)}, after leaving ${mib(s.fast.left)} (${(s.fast.left / s.home).toFixed(2)}x the blank page; target <= 1.5x)`,
  );
}

// The render bench's driver, with the view in a shown window: a view not shown gets no
// animation frames, and frames are what this bench measures.
const driver = new URL('../../testkit/webkit/webkitDriver.py', import.meta.url).pathname;

function runWebKit(uri, list) {
  return new Promise((resolve, reject) => {
    const child = spawn(
      'xvfb-run',
      ['-a', '-s', '-screen 0 1280x900x24', '/usr/bin/python3', driver, uri, '--shown'],
      { stdio: ['pipe', 'pipe', 'inherit'] },
    );
    let out = '';
    child.stdout.on('data', (chunk) => (out += chunk));
    child.on('error', reject);
    child.on('close', (code) =>
      code === 0 ? resolve(JSON.parse(out)) : reject(new Error(`WebKitGTK driver exit ${code}`)),
    );
    child.stdin.end(JSON.stringify(list));
  });
}

async function runChromium(origin, list) {
  const browser = await launchChromium({ allowOrigin: origin });
  try {
    await browser.page.setViewportSize({ width: 1200, height: 800 });
    await browser.page.goto(`${origin}/`);
    const answers = [];
    for (const body of list) {
      answers.push(await browser.page.evaluate(`(async () => { ${body} })()`));
    }
    return answers;
  } finally {
    await browser.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function printPhases(engine, answers) {
  const m = (key) => ms(median(answers.map((answer) => answer[key])));
  console.log(`${engine}: one 1 MB render, median of ${answers.length}`);
  console.log(
    `  lex ${m('lex')}  lex + HTML ${m('parse')}  render on the page ${m('plainRender')}  sanitise alone ${m('sanitize')}`,
  );
  console.log(`  worker: first group ${m('workerFirstGroup')}  done ${m('workerDone')}`);
}

function summarise(answers, memory) {
  if (LEAVE_ONLY) return summariseLeave(answers, memory);
  if (PHASES_ONLY) return answers;
  let next = 0;
  const take = () => answers[next++];
  if (HOSTILE_ONLY) return { hostile: Object.keys(HOSTILE).map((label) => ({ label, ...take() })) };
  const opens = { plain: [], fast: [] };
  const reloads = { plain: [], fast: [] };
  for (let run = 0; run < RUNS; run++)
    for (const path of ['plain', 'fast']) opens[path].push(take());
  for (let run = 0; run < RUNS; run++)
    for (const path of ['plain', 'fast']) reloads[path].push(take());
  const same = take();
  const hostile = Object.keys(HOSTILE).map((label) => ({ label, ...take() }));
  const m = (list, key) => median(list.map((answer) => answer[key]));
  return {
    open: Object.fromEntries(
      ['plain', 'fast'].map((p) => [
        p,
        {
          firstPaint: m(opens[p], 'firstPaint'),
          complete: m(opens[p], 'complete'),
          gap: m(opens[p], 'longestGap'),
        },
      ]),
    ),
    reload: Object.fromEntries(
      ['plain', 'fast'].map((p) => [
        p,
        {
          complete: m(reloads[p], 'complete'),
          gap: m(reloads[p], 'longestGap'),
          offset: Math.max(...reloads[p].map((r) => Math.abs(r.placeOffset))),
        },
      ]),
    ),
    same,
    hostile,
  };
}

const ms = (v) => `${v.toFixed(0)} ms`.padStart(9);
const x = (v) => `${v.toFixed(2)}x`;

function printHostile(engine, s) {
  console.log(
    `${engine}: hostile inputs, fast way (answer: fallback or rendered; frames at most 250 ms apart)`,
  );
  for (const h of s.hostile) {
    console.log(
      `  ${h.label.padEnd(28)} ${String(h.outcome).padEnd(16)} answered ${ms(h.answered)}  all shown ${ms(h.complete)}  longest gap ${ms(h.longestGap)}`,
    );
  }
}

function print(engine, s) {
  if (LEAVE_ONLY) return printLeave(engine, s);
  if (HOSTILE_ONLY) return printHostile(engine, s);
  if (PHASES_ONLY) return printPhases(engine, s);
  const { plain, fast } = s.open;
  console.log(`\n${engine}: 1 MB open, median of ${RUNS}`);
  console.log(
    `  plain: first paint ${ms(plain.firstPaint)}  complete ${ms(plain.complete)}  longest frame gap ${ms(plain.gap)}`,
  );
  console.log(
    `  fast:  first paint ${ms(fast.firstPaint)}  complete ${ms(fast.complete)}  longest frame gap ${ms(fast.gap)}`,
  );
  console.log(
    `  first paint / plain complete ${x(fast.firstPaint / plain.complete)} (target <= 0.25),` +
      ` complete / plain ${x(fast.complete / plain.complete)} (<= 1.0),` +
      ` longest gap / plain ${x(fast.gap / plain.gap)} (<= 0.25)`,
  );
  const r = s.reload;
  console.log(`${engine}: 1 MB reload, heading kept at the top`);
  console.log(
    `  plain: complete ${ms(r.plain.complete)}  longest gap ${ms(r.plain.gap)}  heading top below the area top ${r.plain.offset.toFixed(1)} px`,
  );
  console.log(
    `  fast:  complete ${ms(r.fast.complete)}  longest gap ${ms(r.fast.gap)}  heading top below the area top ${r.fast.offset.toFixed(1)} px`,
  );
  console.log(`  longest gap / plain ${x(r.fast.gap / r.plain.gap)} (<= 0.25)`);
  console.log(
    `${engine}: 1 MB fast way equals plain way: result ${s.same.result ? 'yes' : 'NO'}, article ${s.same.article ? 'yes' : 'NO'}`,
  );
  printHostile(engine, s);
}

const dir = await mkdtemp(join(tmpdir(), 'skvo-large-bench-'));
try {
  await buildBenchPage(dir);
  await mkdir(join(dir, 'corpus'));
  for (const [name, make] of Object.entries(REALISTIC))
    await writeFile(join(dir, 'corpus', name), make());
  for (const [label, make] of Object.entries(HOSTILE))
    await writeFile(join(dir, 'corpus', fileName(label)), make());
  const served = await servePage(dir);
  try {
    const list = jobs();
    const webkit = await runWebKit(`${served.origin}/`, list);
    const failed = webkit.answers.find((a) => a && a.error);
    if (failed) throw new Error(`WebKitGTK: ${JSON.stringify(webkit.answers)}`);
    print(`WebKitGTK ${webkit.webkit}`, summarise(webkit.answers, webkit.memory));
    print('Chromium', summarise(await runChromium(served.origin, list)));
  } finally {
    await served.close();
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}
