// The engine's web process ended under the page (kill -9, as a crash or the system's
// out-of-memory killer would end it): the window loads the page again and the reader finds
// what they had, and a document that keeps ending the process is not reopened in a loop.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';

const CRASHED = 'The view was restarted: its process crashed';
const AS_SOURCE = 'This document ended the view twice in a short time; it is shown as source';
const NOT_AGAIN =
  'This document ended the view three times in a short time and was not opened again';

function longDocument(title, sections) {
  const parts = [`# ${title}`, ''];
  for (let i = 1; i <= sections; i += 1) {
    parts.push(`## ${title} part ${i}`, '');
    for (let p = 0; p < 4; p += 1) parts.push(`Paragraph ${p} of part ${i}. `.repeat(8), '');
  }
  return parts.join('\n');
}

// The web processes of this session's program (its process group holds nothing else that
// carries the name).
function webProcesses(app) {
  try {
    return execFileSync('pgrep', ['-g', String(app.processGroup), '-f', 'WebKitWebProcess'], {
      encoding: 'utf8',
    })
      .split('\n')
      .filter(Boolean)
      .map(Number);
  } catch {
    return [];
  }
}

async function killWebProcess(app) {
  const pids = webProcesses(app);
  assert.ok(pids.length > 0, 'a web process to end');
  for (const pid of pids) process.kill(pid, 'SIGKILL');
  // The page that comes back runs in a process of its own.
  await waitFor(() => webProcesses(app).some((pid) => !pids.includes(pid)), {
    what: 'a new web process',
    timeoutMs: 60_000,
  });
  // The driver ended its session with the process; a new one attaches to the same program.
  await app.reattach();
}

const view = (app) =>
  app.execute(`
    const article = document.querySelector('article.vq-content');
    return {
      lang: window.__SKVO_LANG__ ?? null,
      h1: article?.querySelector('h1')?.textContent ?? null,
      busy: article?.getAttribute('aria-busy') ?? null,
      status: document.querySelector('.statusbar span')?.textContent ?? '',
      mode: document.querySelector('.body')?.className ?? null,
      errors: [...document.querySelectorAll('.sidebar .diags li.error')].map((li) => li.textContent),
      home: document.querySelector('.home-status')?.textContent ?? null,
      onHome: document.querySelector('.home') !== null && article === null,
      title: document.title,
      kept: window.__skvoKeptRecord ?? null,
    };`);

// The page as it is once loaded again; execute fails while there is none.
async function viewWhen(app, holds, what) {
  let last = null;
  try {
    return await waitFor(
      async () => {
        try {
          last = await view(app);
          return holds(last) && last;
        } catch (error) {
          last = String(error);
          return false;
        }
      },
      { what, timeoutMs: 120_000, intervalMs: 200 },
    );
  } catch (error) {
    throw new Error(`${error.message}; last seen: ${JSON.stringify(last)}`, { cause: error });
  }
}

const headingTop = (app, id) =>
  app.execute(
    `const area = document.querySelector('main.content');
     const heading = document.getElementById(arguments[0]);
     return heading && area ? heading.getBoundingClientRect().top - area.getBoundingClientRect().top : null;`,
    id,
  );

describe('the page comes back after its web process ended', () => {
  let app;
  let dir;
  before(async () => {
    dir = makeTempDir();
    writeFileSync(join(dir, 'long.md'), longDocument('Long', 120));
    writeFileSync(join(dir, 'again.md'), longDocument('Again', 20));
    app = await startSkvo({ cwd: dir, args: [join(dir, 'long.md')] });
    // The restart notice is read in English; storage outlives the web process.
    await app.execute(`localStorage.setItem('skvo-lang', 'en');`);
  });
  after(() => app?.close());

  test('an open document comes back in its view at the heading that was at the top', async () => {
    await viewWhen(app, (v) => v.h1 === 'Long' && v.busy === 'false', 'the document');
    // Split view, and part 40's heading at the top of the screen.
    await app.keys({ type: 'keyDown', value: 's' }, { type: 'keyUp', value: 's' });
    await app.keys({ type: 'keyDown', value: 's' }, { type: 'keyUp', value: 's' });
    await viewWhen(app, (v) => v.mode?.includes('mode-split'), 'the split view');
    const id = await app.execute(`
      const heading = [...document.querySelectorAll('article.vq-content h2[id]')][39];
      heading.scrollIntoView({ block: 'start' });
      return heading.id;`);
    const before = await headingTop(app, id);
    await viewWhen(
      app,
      (v) => v.kept?.kind === 'document' && v.kept.view === 'split' && v.kept.anchorId === id,
      'the host told the place',
    );

    await killWebProcess(app);
    const back = await viewWhen(
      app,
      (v) => v.h1 === 'Long' && v.busy === 'false' && v.status === CRASHED,
      'the document back with the notice',
    );
    assert.equal(back.lang, 'en');
    assert.match(back.mode, /mode-split/);
    assert.equal(back.title, 'long.md — SKVO');
    const top = await headingTop(app, id);
    assert.ok(
      top !== null && Math.abs(top - before) < 8,
      `the heading is where it was (${top} against ${before})`,
    );
  });

  test('pasted text comes back in the preview', async () => {
    // Closed, then pasted and previewed on the paste screen, as a reader does.
    await app.keys({ type: 'keyDown', value: 'w' }, { type: 'keyUp', value: 'w' });
    await viewWhen(app, (v) => v.onHome, 'the home screen');
    await app.click('.home-actions button:nth-child(2)');
    await waitFor(
      () => app.execute(`return document.querySelector('textarea.paste-area') !== null;`),
      {
        what: 'the paste screen',
      },
    );
    await app.execute(`
      const area = document.querySelector('textarea.paste-area');
      const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
      setValue.call(area, '# Pasted here\\n\\nOnly in the window.');
      area.dispatchEvent(new Event('input', { bubbles: true }));`);
    await app.click('.home-actions button.primary');
    await viewWhen(
      app,
      (v) => v.h1 === 'Pasted here' && v.kept?.kind === 'pasted',
      'the pasted text shown and told',
    );
    await killWebProcess(app);
    const back = await viewWhen(
      app,
      (v) => v.h1 === 'Pasted here' && v.status === CRASHED,
      'the pasted text back with the notice',
    );
    assert.equal(back.title, 'SKVO');
  });

  test('a document that ends the process again is shown as source, a third time not at all', async () => {
    const second = await startSecondInstance(app, ['again.md'], dir);
    assert.equal(second.code, 0, second.stderr);
    await viewWhen(
      app,
      (v) => v.h1 === 'Again' && v.busy === 'false' && v.kept?.path?.endsWith('again.md'),
      'the document shown and told',
    );

    await killWebProcess(app);
    await viewWhen(app, (v) => v.h1 === 'Again' && v.status === CRASHED, 'the first comeback');
    await viewWhen(app, (v) => v.kept?.path?.endsWith('again.md'), 'the host told again');

    await killWebProcess(app);
    const asSource = await viewWhen(
      app,
      (v) => v.status === `${CRASHED}. ${AS_SOURCE}` && v.title === 'again.md — SKVO',
      'the second comeback',
    );
    assert.match(asSource.mode, /mode-source/);
    assert.deepEqual(asSource.errors, [AS_SOURCE]);
    assert.equal(asSource.title, 'again.md — SKVO');
    await viewWhen(app, (v) => v.kept?.view !== undefined, 'the host told once more');

    await killWebProcess(app);
    const home = await viewWhen(app, (v) => v.onHome && v.home !== null, 'the home screen');
    assert.equal(home.home, `${CRASHED}. ${NOT_AGAIN}: again.md`);
    assert.equal(home.title, 'SKVO');
  });
});
