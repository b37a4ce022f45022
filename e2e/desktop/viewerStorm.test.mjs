// Storms of changes to the open document: rewritten many times a second, growing line by line
// like a log, and replaced by a folder or a pipe. The window keeps answering, ends on the
// file's final content (never on a part of a write), and says plainly when the path is no
// longer a file it can read.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  appendFileSync,
  closeSync,
  mkdirSync,
  openSync,
  rmSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const REREAD_FAILED =
  'The changed file could not be read again; the last content read is still shown';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function stormDocument(n) {
  const body = [];
  for (let i = 0; i < 60; i += 1) body.push(`Paragraph ${i} of version ${n}. `.repeat(6), '');
  return [`# Storm ${n}`, '', ...body, `End of version ${n}.`, ''].join('\n');
}

// Truncates, then writes in two pieces, as an editor that saves in place does: a reader between
// the pieces finds a part of the document.
function writeInPlace(path, text) {
  const fd = openSync(path, 'w');
  const half = Math.floor(text.length / 2);
  writeSync(fd, text.slice(0, half));
  writeSync(fd, text.slice(half));
  closeSync(fd);
}

const view = (app) =>
  app.execute(`
    const article = document.querySelector('article.vq-content');
    const paragraphs = article ? article.querySelectorAll('p') : [];
    return {
      h1: article?.querySelector('h1')?.textContent ?? null,
      busy: article?.getAttribute('aria-busy') ?? null,
      last: paragraphs.length ? paragraphs[paragraphs.length - 1].textContent : null,
      status: document.querySelector('.statusbar span')?.textContent ?? '',
    };`);

const viewWhen = (app, holds, what) =>
  waitFor(
    async () => {
      const now = await view(app);
      return holds(now) && now;
    },
    { what, timeoutMs: 120_000, intervalMs: 100 },
  );

describe('storms of changes to the open document', () => {
  let app;
  let dir;
  let path;
  before(async () => {
    dir = makeTempDir();
    path = join(dir, 'storm.md');
    writeFileSync(path, stormDocument(0));
    app = await startSkvo({ cwd: dir, args: [path] });
    await app.execute(`localStorage.setItem('skvo-lang', 'en');`);
    // The status texts below are read in English.
    await app.execute(`
      const select = document.querySelector('.topbar select.lang');
      if (select) {
        select.value = 'en';
        select.dispatchEvent(new Event('change', { bubbles: true }));
      }`);
    await viewWhen(app, (v) => v.h1 === 'Storm 0' && v.busy === 'false', 'the first version');
  });
  after(() => app?.close());

  test('rewritten 20 times a second for 10 seconds, it ends on the last version', async () => {
    let answered = 0;
    for (let n = 1; n <= 200; n += 1) {
      writeInPlace(path, stormDocument(n));
      // The window answers throughout (how fast is the bench's business).
      if (n % 20 === 0) {
        await view(app);
        answered += 1;
      }
      // The writer's pace is what is tested here: twenty writes a second, as an autosave.
      await sleep(50);
    }
    assert.equal(answered, 10);
    const last = await viewWhen(
      app,
      (v) => v.h1 === 'Storm 200' && v.busy === 'false' && v.last === 'End of version 200.',
      'the last version, whole',
    );
    assert.match(last.status, /^渲染完成/);
  });

  test('growing line by line like a log, it ends on the last line', async () => {
    writeFileSync(path, '# Log\n\n');
    for (let n = 1; n <= 100; n += 1) {
      appendFileSync(path, `line ${n}\n\n`);
      // A log's pace: the page must follow a file that keeps growing, not wait for it to stop.
      await sleep(50);
    }
    await viewWhen(
      app,
      (v) => v.h1 === 'Log' && v.busy === 'false' && v.last === 'line 100',
      'the last line',
    );
  });

  test('replaced by a folder or a pipe, it says the file could not be read again', async () => {
    writeFileSync(path, stormDocument(300));
    await viewWhen(app, (v) => v.h1 === 'Storm 300' && v.busy === 'false', 'a whole version');

    rmSync(path);
    mkdirSync(path);
    const asFolder = await viewWhen(
      app,
      (v) => v.status.startsWith(REREAD_FAILED),
      'the folder reported',
    );
    // What was read last stays, and the status does not claim a refresh.
    assert.equal(asFolder.h1, 'Storm 300');
    assert.doesNotMatch(asFolder.status, /auto-refreshed/);

    rmSync(path, { recursive: true });
    execFileSync('mkfifo', [path]);
    await viewWhen(
      app,
      (v) => v.status.startsWith(REREAD_FAILED) && v.status.includes('无法读取文件'),
      'the pipe reported',
    );
    // The window still answers, and a file written in the pipe's place is shown again.
    rmSync(path);
    writeFileSync(path, stormDocument(400));
    await viewWhen(app, (v) => v.h1 === 'Storm 400' && v.busy === 'false', 'the file back');
  });
});
