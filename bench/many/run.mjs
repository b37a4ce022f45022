// Many documents in one window: opens 100 documents one after another in the real program
// (open requests handed over by a second start, as a file manager would), of different sizes,
// with pictures, formulas, diagrams and code, then returns to the home screen with Close.
// Prints the web process's memory after the first document, after the 100th and 30 s after
// Close, and the host's memory, open file descriptors, inotify watches and threads at the same
// points, with the ratios that say whether they end flat.
// Run under a display: SKVO_BINARY=build/skvo xvfb-run -a -s "-screen 0 1280x800x24" node bench/many/run.mjs
// SKVO_MANY_DOCUMENTS=n opens n documents instead of 100; SKVO_MANY_SETTLE_MS changes the 30 s.
import { copyFileSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import {
  makeTempDir,
  repoRoot,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

const COUNT = Number(process.env.SKVO_MANY_DOCUMENTS ?? 100);
const SETTLE_MS = Number(process.env.SKVO_MANY_SETTLE_MS ?? 30_000);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Real documents written by others: the READMEs of the page's own packages.
function packageReadmes() {
  const modules = join(repoRoot, 'ui/node_modules');
  const found = [];
  for (const name of readdirSync(modules).sort()) {
    const folders = name.startsWith('@')
      ? readdirSync(join(modules, name)).map((sub) => join(modules, name, sub))
      : [join(modules, name)];
    for (const folder of folders) {
      try {
        const file = readdirSync(folder).find((entry) => /^readme\.md$/i.test(entry));
        if (file) found.push(join(folder, file));
      } catch {
        // not a folder
      }
    }
  }
  return found;
}

const DIAGRAM = [
  '```mermaid',
  'flowchart LR',
  '  open[Open] --> read[Read] --> render[Render] --> show[Show]',
  '  show -->|file changed| read',
  '```',
].join('\n');

// Generated documents from 2 KB to about 400 KB, each with a picture beside it, a diagram and
// the corpus's formulas and code; every fourth document is a package README instead.
function buildDocuments(dir) {
  copyFileSync(join(repoRoot, 'icons/icon.png'), join(dir, 'picture.png'));
  const readmes = packageReadmes();
  const documents = [];
  for (let i = 0; i < COUNT; i += 1) {
    const path = join(dir, `doc-${String(i + 1).padStart(3, '0')}.md`);
    if (i % 4 === 3 && readmes.length > 0) {
      copyFileSync(readmes[(i >> 2) % readmes.length], path);
    } else {
      const bytes = Math.round(2048 * Math.pow(200, (i % 10) / 9));
      const body = generateCorpus(bytes, i + 1);
      writeFileSync(
        path,
        `# Document ${i + 1}\n\n![picture](picture.png)\n\n${DIAGRAM}\n\n$$\\sum_{k=1}^{${i + 1}} k$$\n\n${body}`,
      );
    }
    documents.push(path);
  }
  return documents;
}

function processTable() {
  const table = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const name = stat.slice(stat.indexOf('(') + 1, close);
      const fields = stat.slice(close + 2).split(' ');
      table.set(Number(entry), { name, ppid: Number(fields[1]), pgrp: Number(fields[2]) });
    } catch {
      // ended meanwhile
    }
  }
  return table;
}

function sessionProcesses(app) {
  const table = processTable();
  const host = [...table].find(([, p]) => p.pgrp === app.processGroup && p.name === 'skvo');
  if (!host) throw new Error('no skvo process in the session');
  const web = [...table]
    .filter(([, p]) => p.ppid === host[0] && p.name.startsWith('WebKitWebProces'))
    .map(([pid]) => pid);
  return { host: host[0], web };
}

const kib = (text, key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);
const pssMiB = (pid) => kib(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'), 'Pss') / 1024;
const rssMiB = (pid) => kib(readFileSync(`/proc/${pid}/status`, 'utf8'), 'VmRSS') / 1024;

// The host's open descriptors, how many of them are inotify instances and the watches they
// hold, and its threads (a watcher that never ended would show here).
function hostHandles(pid) {
  let fds = 0;
  let inotify = 0;
  let watches = 0;
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    fds += 1;
    try {
      if (readlinkSync(`/proc/${pid}/fd/${fd}`) !== 'anon_inode:inotify') continue;
      inotify += 1;
      watches += readFileSync(`/proc/${pid}/fdinfo/${fd}`, 'utf8')
        .split('\n')
        .filter((line) => line.startsWith('inotify wd:')).length;
    } catch {
      // closed meanwhile
    }
  }
  return { fds, inotify, watches, threads: readdirSync(`/proc/${pid}/task`).length };
}

function sample(app) {
  const { host, web } = sessionProcesses(app);
  return {
    webPss: web.reduce((sum, pid) => sum + pssMiB(pid), 0),
    webRss: web.reduce((sum, pid) => sum + rssMiB(pid), 0),
    hostPss: pssMiB(host),
    hostRss: rssMiB(host),
    ...hostHandles(host),
  };
}

const SHOWN = `
  const article = document.querySelector('article.vq-content');
  const status = document.querySelector('.statusbar span')?.textContent ?? '';
  return document.title === arguments[0] + ' — SKVO' && article?.getAttribute('aria-busy') === 'false'
    && (status.startsWith('渲染完成') || status.startsWith('已打开'));`;

async function openOne(app, dir, path) {
  const name = path.split('/').pop();
  const second = await startSecondInstance(app, [name], dir);
  if (second.code !== 0) throw new Error(`hand-over of ${name} failed: ${second.stderr}`);
  await waitFor(() => app.execute(SHOWN, name), {
    what: `${name} shown`,
    timeoutMs: 300_000,
    intervalMs: 100,
  });
}

const dir = makeTempDir('skvo-many-');
const documents = buildDocuments(dir);
const app = await startSkvo({ cwd: dir });
const rows = [];
try {
  await waitFor(() => app.execute(`return document.querySelector('.home') !== null;`), {
    what: 'the home screen',
  });
  rows.push(['home screen at start', sample(app)]);
  await openOne(app, dir, documents[0]);
  rows.push(['after the first document', sample(app)]);
  for (let i = 1; i < documents.length; i += 1) {
    await openOne(app, dir, documents[i]);
    if ((i + 1) % 25 === 0) console.error(`  ${i + 1} documents opened`);
  }
  rows.push([`after document ${documents.length}`, sample(app)]);
  await app.keys({ type: 'keyDown', value: 'w' }, { type: 'keyUp', value: 'w' });
  await waitFor(() => app.execute(`return document.querySelector('.home') !== null;`), {
    what: 'the home screen after Close',
  });
  await sleep(SETTLE_MS);
  rows.push([`Close + ${SETTLE_MS / 1000} s`, sample(app)]);
} finally {
  await app.close();
}

const load = loadavg()
  .map((value) => value.toFixed(1))
  .join(' ');
console.log(`${documents.length} documents in one window (load average ${load})`);
const mb = (value) => `${value.toFixed(1)}`.padStart(8);
const n = (value) => `${value}`.padStart(6);
console.log(
  `${'point'.padEnd(28)}${'web PSS'.padStart(8)}${'web RSS'.padStart(8)}${'host PSS'.padStart(9)}${'host RSS'.padStart(9)}${'fds'.padStart(6)}${'inotify'.padStart(8)}${'watches'.padStart(8)}${'threads'.padStart(8)}`,
);
for (const [label, s] of rows) {
  console.log(
    `${label.padEnd(28)}${mb(s.webPss)}${mb(s.webRss)} ${mb(s.hostPss)} ${mb(s.hostRss)}${n(s.fds)}  ${n(s.inotify)}  ${n(s.watches)}  ${n(s.threads)}`,
  );
}
const first = rows[1][1];
const end = rows.at(-1)[1];
const ratio = (a, b) => `${(a / b).toFixed(2)}x`;
console.log(
  `after Close against after the first document: web PSS ${ratio(end.webPss, first.webPss)}, ` +
    `host PSS ${ratio(end.hostPss, first.hostPss)}, descriptors ${end.fds - first.fds >= 0 ? '+' : ''}${end.fds - first.fds}, ` +
    `watches ${end.watches - first.watches >= 0 ? '+' : ''}${end.watches - first.watches}, ` +
    `threads ${end.threads - first.threads >= 0 ? '+' : ''}${end.threads - first.threads}`,
);
