// Opens the 1 MB corpus document in the real program (WebKitGTK through WebKitWebDriver),
// searches it (a letter, a second one, the field cleared), writes the file again with a
// paragraph more at its end and closes it, with a frame heartbeat in the page: prints the
// longest frame gaps of the open (with when each came), of each search step, of the reload
// and of the Close, when the home screen showed and when the closed view was gone, and the
// web process's resident memory at the home screen, with the document open and after Close,
// each read after ten seconds of frames.
// Run under a display: xvfb-run -a -s "-screen 0 1280x800x24" node bench/large/close.mjs
import { readFileSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';
import { descendants } from '../export/processMemory.mjs';
import { REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';

const RUNS = Number(process.env.SKVO_BENCH_RUNS ?? 1);
// SKVO_BENCH_VIEW=source closes the document from the source view, where no article is kept.
const SOURCE_VIEW = process.env.SKVO_BENCH_VIEW === 'source';
const SETTLE_MS = 10_000;
// The steps between the open and Close, SKVO_BENCH_STEPS=idle,scroll,search,reload for the
// usual set: idle is twenty seconds of reading with the page doing nothing, scroll the reader
// going down the article a screen at a time and jumping back up. theme, font and language
// switch the theme, make the font larger and change the interface language.
const STEPS = (process.env.SKVO_BENCH_STEPS ?? 'search,reload').split(',');

// Records every gap between two animation frames over `threshold` ms, with its start from
// the start of the recording, until \`window.__benchBeat.running = false\`. It also takes
// where long gaps go: the engine's own step after a frame (style, layout, paint: from the
// end of the frame's callbacks to the next task), and every timer, frame callback and
// worker message of the page over 20 ms (a worker made after this runs is watched).
const HEARTBEAT = `
  const threshold = arguments[0];
  const start = performance.now();
  const beat = { start, gaps: [], steps: [], tasks: [], longest: 0, running: true };
  let last = start;
  const frame = (now) => {
    const gap = now - last;
    if (gap > beat.longest) beat.longest = gap;
    if (gap > threshold) beat.gaps.push([Math.round(now - gap - start), Math.round(gap)]);
    last = now;
    const end = performance.now();
    setTimeout(() => {
      const step = performance.now() - end;
      if (step > threshold) beat.steps.push([Math.round(end - start), Math.round(step)]);
    }, 0);
    if (beat.running) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.__benchBeat = beat;
  // Timed until the microtasks the callback started have run, which is where the awaited
  // work after a frame or a timer goes on.
  const timed = (kind, callback) => function (...args) {
    const began = performance.now();
    try {
      return callback.apply(this, args);
    } finally {
      queueMicrotask(() => {
        const took = performance.now() - began;
        const b = window.__benchBeat;
        if (took > 20) b.tasks.push([Math.round(began - b.start), Math.round(took), kind]);
      });
    }
  };
  if (!window.__benchWrapped) {
    window.__benchWrapped = true;
    const timeout = window.setTimeout;
    window.setTimeout = (callback, ...rest) =>
      timeout(typeof callback === 'function' ? timed('timer', callback) : callback, ...rest);
    const animation = window.requestAnimationFrame;
    window.requestAnimationFrame = (callback) => animation(timed('frame callback', callback));
    const Original = window.Worker;
    window.Worker = class extends Original {
      set onmessage(handler) {
        super.onmessage = handler && timed('worker message', handler);
      }
      get onmessage() {
        return super.onmessage;
      }
    };
  }`;

const beat = (app) =>
  app.execute(`const b = window.__benchBeat; b.running = false;
    return { longest: Math.round(b.longest), gaps: b.gaps, steps: b.steps,
             tasks: b.tasks };`);

/** Per long gap, the page's own tasks of over 20 ms inside it, by kind, each with its ms. */
function gapWork({ gaps, tasks }) {
  return gaps.map(([start, length]) => {
    const byKind = {};
    for (const [began, took, kind] of tasks) {
      if (began >= start && began < start + length) (byKind[kind] ??= []).push(took);
    }
    const work = Object.entries(byKind)
      .map(([kind, times]) => `${kind} ${times.join(' + ')}`)
      .join(', ');
    return `${start}+${length}: ${work || 'no task over 20 ms'}`;
  });
}

// Started before the document is handed over by a second start of the program; the times
// count from here, so they include that start.
const OPEN = `
  window.__benchOpen = null;
  performance.clearMarks('skvo:article-filled');
  const start = performance.now();
  let shown = null;
  const poll = () => {
    const article = document.querySelector('article.vq-content');
    if (shown === null && article && article.childElementCount > 0) shown = performance.now();
    const filled = performance.getEntriesByName('skvo:article-filled');
    const status = document.querySelector('.statusbar span')?.textContent ?? '';
    if (shown && filled.length > 0 && status.startsWith('渲染完成')) {
      window.__benchOpen = { shown: shown - start, enriched: filled[0].startTime - start, status };
    } else setTimeout(poll, 5);
  };
  poll();`;

// Types a query into the search field as the reader would (the field's own input event) and
// follows the hits: when the first is marked (or, for an empty query, the last one gone), and
// when their number last changed (the hits off screen are marked in slices after that).
const TYPE = `
  window.__benchTyped = null;
  const query = arguments[0];
  const field = document.querySelector('input.search');
  const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const start = performance.now();
  set.call(field, query);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  const typed = { first: null, last: 0, hits: 0 };
  window.__benchTyped = typed;
  const poll = () => {
    const hits = document.querySelectorAll('mark.hit').length;
    const now = performance.now() - start;
    if (typed.first === null && (query === '' ? hits === 0 : hits > 0)) typed.first = now;
    if (hits !== typed.hits) {
      typed.hits = hits;
      typed.last = now;
    }
    if (window.__benchBeat.running) setTimeout(poll, 250);
  };
  poll();`;

// Re-reads the file after the bench wrote it: when the change reached the page, and when the
// article was filled again with its enrichment.
const RELOAD = `
  window.__benchReload = null;
  performance.clearMarks('skvo:reload');
  performance.clearMarks('skvo:article-filled');
  const start = performance.now();
  const poll = () => {
    const changed = performance.getEntriesByName('skvo:reload');
    const filled = performance.getEntriesByName('skvo:article-filled');
    if (changed.length > 0 && filled.length > 0) {
      window.__benchReload = {
        changed: changed[0].startTime - start,
        filled: filled[0].startTime - start,
      };
    } else setTimeout(poll, 5);
  };
  poll();`;

const CLOSE = `
  window.__benchClose = null;
  const start = performance.now();
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'w' }));
  const home = document.querySelector('.home') ? performance.now() - start : null;
  const poll = () => {
    if (document.querySelector('.app') === null) {
      window.__benchClose = { home, gone: performance.now() - start };
    } else setTimeout(poll, 5);
  };
  poll();`;

// Weak references to what the open document is made of: a sample of the article's and the
// outline's elements, the view's root, and the file and render result the view was given.
// After Close and a collection none of them should still be reachable from the page.
const WATCH = `
  const refs = [];
  const add = (what, target) => { if (target) refs.push([what, new WeakRef(target)]); };
  const sample = (what, list) => {
    const step = Math.max(1, Math.ceil(list.length / 20));
    for (let i = 0; i < list.length; i += step) add(what, list[i]);
  };
  const view = document.querySelector('.app');
  add('view', view);
  add('article', document.querySelector('article.vq-content'));
  sample('article element', document.querySelectorAll('article.vq-content *'));
  sample('outline entry', document.querySelectorAll('nav.outline a'));
  const key = view && Object.keys(view).find((name) => name.startsWith('__reactFiber$'));
  // React keeps two versions of each component, the one the element points to may be older.
  const viewProps = (fiber) =>
    [fiber.memoizedProps, fiber.alternate?.memoizedProps].find((props) => props?.document?.shown);
  let fiber = key ? view[key] : null;
  while (fiber && !viewProps(fiber)) fiber = fiber.return;
  const shown = fiber && viewProps(fiber).document;
  add('file', shown?.openFile);
  add('render result', shown?.shown?.result);
  add('outline headings', shown?.shown?.result?.headings);
  window.__benchRefs = refs;
  return refs.length;`;

const STILL_HELD = `
  const held = {};
  for (const [what, ref] of window.__benchRefs) if (ref.deref()) held[what] = (held[what] ?? 0) + 1;
  return held;`;

// An idle page does not start a full collection, the only kind that frees old objects (the
// engine starts one once the heap has grown enough). A sentinel kept through the collections
// of a first allocation is old; let go, it is gone only after a full collection, so the page
// allocates and drops small objects until it is.
const SENTINEL = `
  window.__benchSentinelHeld = {};
  window.__benchSentinel = new WeakRef(window.__benchSentinelHeld);`;
const ALLOCATE = `
  let keep = [];
  for (let round = 0; round < 4; round += 1) {
    keep = [];
    for (let i = 0; i < 2000000; i += 1) keep.push({ i });
  }
  keep = null;`;

/** Allocation steps until a full collection ran, or null when none did within 20. */
async function fullCollection(app) {
  await app.execute(SENTINEL);
  await app.execute(ALLOCATE);
  await app.execute(`window.__benchSentinelHeld = null;`);
  for (let step = 1; step <= 20; step += 1) {
    await app.execute(ALLOCATE);
    if (!(await app.execute(`return window.__benchSentinel.deref() !== undefined;`))) return step;
  }
  return null;
}

const answer = (app, name) =>
  waitFor(() => app.execute(`return window[arguments[0]];`, name), {
    what: name,
    timeoutMs: 600_000,
    intervalMs: 50,
  });

const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const statusKib = (pid, field) => {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readOr(`/proc/${pid}/status`));
  return match ? Number(match[1]) : 0;
};

function readOr(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return '';
  }
}

/** The web process's resident memory, and the parts of it that are its own and mapped files. */
function webProcessMib(app) {
  const pids = descendants(app.processGroup)
    .filter((entry) => entry.comm.startsWith('WebKitWebProces'))
    .map((entry) => entry.pid);
  const sum = (field) =>
    Math.round(pids.reduce((total, pid) => total + statusKib(pid, field), 0) / 1024);
  return `${sum('VmRSS')} MiB (anonymous ${sum('RssAnon')}, files ${sum('RssFile')})`;
}

const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

/** A one-letter query, a second letter, then the field cleared; a frame gap record each. */
async function searchPhase(app) {
  for (const query of ['l', 'la', '']) {
    await app.execute(HEARTBEAT, 100);
    await app.execute(TYPE, query);
    await settle(SETTLE_MS);
    const typed = await app.execute(`return window.__benchTyped;`);
    const typedBeat = await beat(app);
    console.log(
      `  search "${query}": ${typed.hits} hits, first answer ${typed.first?.toFixed(0)} ms, ` +
        `last change ${typed.last.toFixed(0)} ms, longest frame gap ${typedBeat.longest} ms; ` +
        `gaps over 100 ms ${JSON.stringify(typedBeat.gaps)}`,
    );
  }
}

// The reader pages down: half a screen a frame for five seconds, then a jump to the top.
const SCROLL = `
  const done = arguments[arguments.length - 1];
  const scroller = document.querySelector('main.content');
  scroller.scrollTop = scroller.scrollHeight / 3;
  const until = performance.now() + 5000;
  const step = () => {
    if (performance.now() < until) {
      scroller.scrollTop += scroller.clientHeight / 2;
      requestAnimationFrame(step);
    } else {
      scroller.scrollTop = 0;
      requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
    }
  };
  requestAnimationFrame(step);`;

async function scrollPhase(app) {
  await app.execute(HEARTBEAT, 50);
  await app.executeAsync(SCROLL);
  const scrollBeat = await beat(app);
  console.log(
    `  scrolling, half a screen a frame: longest frame gap ${scrollBeat.longest} ms; ` +
      `gaps over 50 ms ${JSON.stringify(scrollBeat.gaps)}`,
  );
}

/** The open file written again (a paragraph more at its end), the reader at its middle. */
async function reloadPhase(app, path) {
  await app.execute(`const scroller = document.querySelector('main.content');
    scroller.scrollTop = scroller.scrollHeight / 2;`);
  await settle(2000);
  await app.execute(HEARTBEAT, 100);
  await app.execute(RELOAD);
  writeFileSync(path, `${REALISTIC['1mb.md']()}\nOne paragraph more.\n`);
  const reloaded = await answer(app, '__benchReload');
  const reloadBeat = await beat(app);
  console.log(
    `  reload: change seen ${reloaded.changed.toFixed(0)} ms, filled and enriched ` +
      `${reloaded.filled.toFixed(0)} ms, longest frame gap ${reloadBeat.longest} ms; ` +
      `gaps over 100 ms ${JSON.stringify(reloadBeat.gaps)}`,
  );
  console.log(
    `  reload: the page's tasks in each long gap:\n    ${gapWork(reloadBeat).join('\n    ')}`,
  );
}

// Presses a button of the top bar as the reader would, then follows the frames until the
// article says it is filled again (a new theme or language refills it) or 15 s have passed
// (a larger font only lays it out again).
const PRESS = `
  window.__benchPressed = null;
  performance.clearMarks('skvo:article-filled');
  const [label] = arguments;
  const button = [...document.querySelectorAll('.topbar button')].find((b) =>
    label === 'font' ? b.textContent.startsWith('A＋') : /🌙|☀️/u.test(b.textContent));
  const languages = document.querySelector('.topbar select.lang');
  const start = performance.now();
  if (label === 'language') {
    const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
    set.call(languages, languages.value === 'en' ? 'de' : 'en');
    languages.dispatchEvent(new Event('change', { bubbles: true }));
  } else button.click();
  const poll = () => {
    const filled = performance.getEntriesByName('skvo:article-filled');
    const now = performance.now() - start;
    if (filled.length > 0) window.__benchPressed = { filled: filled[0].startTime - start };
    else if (now > 15000) window.__benchPressed = { filled: null };
    else setTimeout(poll, 5);
  };
  poll();`;

/** The theme switched, or the font made larger, with the reader at the article's middle. */
async function pressPhase(app, label) {
  await app.execute(`const scroller = document.querySelector('main.content');
    scroller.scrollTop = scroller.scrollHeight / 2;`);
  await settle(2000);
  await app.execute(HEARTBEAT, 100);
  await app.execute(PRESS, label);
  const pressed = await answer(app, '__benchPressed');
  const pressBeat = await beat(app);
  const filled =
    pressed.filled === null ? 'not filled again' : `filled again ${pressed.filled.toFixed(0)} ms`;
  console.log(
    `  ${label}: ${filled}, longest frame gap ${pressBeat.longest} ms; ` +
      `gaps over 100 ms ${JSON.stringify(pressBeat.gaps)}`,
  );
}

const dir = makeTempDir('skvo-close-bench-');
writeFileSync(join(dir, '1mb.md'), REALISTIC['1mb.md']());
const app = await startSkvo({ cwd: dir });
try {
  await app.execute(`window.__skvoRenderBudgetMs = 600000;`);
  await app.execute(`window.__skvoRenderBudgetMs = 600000;`);
  console.log(`load average at the start: ${load()}`);
  await settle(SETTLE_MS);
  console.log(`home screen: web process ${webProcessMib(app)}`);
  for (let run = 1; run <= RUNS; run += 1) {
    await app.execute(HEARTBEAT, 250);
    await app.execute(OPEN);
    const second = await startSecondInstance(app, ['1mb.md'], dir);
    if (second.code !== 0) throw new Error(second.stderr);
    const opened = await answer(app, '__benchOpen');
    const openBeat = await beat(app);
    await settle(SETTLE_MS);
    const openMib = webProcessMib(app);
    if (SOURCE_VIEW) {
      await app.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 's' }));`);
      await waitFor(() => app.execute(`return document.querySelector('pre.source') !== null;`), {
        what: 'the source view',
      });
    }
    if (STEPS.includes('idle')) {
      await app.execute(HEARTBEAT, 100);
      await settle(2 * SETTLE_MS);
      const idleBeat = await beat(app);
      console.log(
        `  reading, nothing done for 20 s: longest frame gap ${idleBeat.longest} ms; ` +
          `gaps over 100 ms ${JSON.stringify(idleBeat.gaps)}; web process ${webProcessMib(app)}`,
      );
    }
    if (STEPS.includes('scroll')) await scrollPhase(app);
    if (!SOURCE_VIEW && STEPS.includes('search')) await searchPhase(app);
    if (!SOURCE_VIEW && STEPS.includes('reload')) await reloadPhase(app, join(dir, '1mb.md'));
    for (const label of ['theme', 'font', 'language']) {
      if (!SOURCE_VIEW && STEPS.includes(label)) await pressPhase(app, label);
    }
    const watched = await app.execute(WATCH);
    await app.execute(HEARTBEAT, 100);
    await app.execute(CLOSE);
    const closed = await answer(app, '__benchClose');
    await settle(SETTLE_MS);
    const closeBeat = await beat(app);
    const closedMib = webProcessMib(app);
    const heldAfterClose = await app.execute(STILL_HELD);
    await settle(3 * SETTLE_MS);
    const laterMib = webProcessMib(app);
    const heldLater = await app.execute(STILL_HELD);
    const steps = await fullCollection(app);
    await settle(SETTLE_MS);
    const collectedMib = webProcessMib(app);
    const heldCollected = await app.execute(STILL_HELD);
    console.log(
      `run ${run} (load ${load()}): open: shown ${opened.shown.toFixed(0)} ms, enriched ` +
        `${opened.enriched.toFixed(0)} ms ("${opened.status}"), longest frame gap ` +
        `${openBeat.longest} ms; gaps over 250 ms [start, length] ${JSON.stringify(openBeat.gaps)}; ` +
        `engine steps after a frame ${JSON.stringify(openBeat.steps)}`,
    );
    console.log(
      `  open: the page's tasks in each long gap:\n    ${gapWork(openBeat).join('\n    ')}`,
    );
    console.log(
      `  Close: home screen ${closed.home?.toFixed(0)} ms, view gone ${closed.gone.toFixed(0)} ms, ` +
        `longest frame gap ${closeBeat.longest} ms; gaps over 100 ms ${JSON.stringify(closeBeat.gaps)}; ` +
        `engine steps after a frame ${JSON.stringify(closeBeat.steps)}`,
    );
    console.log(
      `  web process: 1 MB open ${openMib}; after Close ${closedMib}, 30 s later ${laterMib}; ` +
        `after allocating until a full collection ran (${steps ?? 'none in'} steps) ${collectedMib}`,
    );
    console.log(
      `  of ${watched} watched parts of the document still reachable: after Close ` +
        `${JSON.stringify(heldAfterClose)}, 30 s later ${JSON.stringify(heldLater)}, after a ` +
        `full collection ${JSON.stringify(heldCollected)}`,
    );
  }
} finally {
  await app.close();
}
