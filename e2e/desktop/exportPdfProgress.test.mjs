// The PDF export in the real program, watched as a reader watches it: the status line counts the
// pages as they are made, and Esc or a second press of the button stops the export before any
// file is asked for or written.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { inspectPdf } from '../browser/exportChecks.mjs';
import { fileChooserPortal } from '../../testkit/desktop/fakePortals.mjs';
import { makeTempDir, repoRoot, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { generateCorpus } from '../../ui/src/testSupport/generateCorpus.mjs';

const ESCAPE = '\uE00C';
const PROGRESS = /PDF (\d+)\/(\d+)/;

/** The page's text for `key` in `language`, read from its message table. */
function message(language, key) {
  const file = join(repoRoot, `ui/src/i18n/messages/${language}.ts`);
  return new RegExp(`\\b${key}: '([^']*)'`).exec(readFileSync(file, 'utf8'))[1];
}

/**
 * Presses the PDF button and keeps every text the status line shows from then on, and the
 * button's name, in `window.__pdfWatch`.
 */
const START = `
  const status = document.querySelector('.statusbar span[role=status]');
  const button = [...document.querySelectorAll('button')].find((b) => b.textContent === '🖨️');
  const watch = { texts: [], names: [] };
  window.__pdfWatch = watch;
  const note = () => {
    const text = status.textContent;
    if (watch.texts.at(-1) !== text) watch.texts.push(text);
    const name = button.getAttribute('aria-label');
    if (watch.names.at(-1) !== name) watch.names.push(name);
  };
  new MutationObserver(note).observe(document.querySelector('.statusbar'), {
    subtree: true, childList: true, characterData: true,
  });
  new MutationObserver(note).observe(button, { attributes: true });
  note();
  button.click();`;

const WATCH = `
  return { ...window.__pdfWatch, busy: !!document.querySelector('button[aria-busy=true]'),
           language: document.documentElement.lang || 'en' };`;

/** The pages done and the page count the status line shows now, or null. */
async function progressShown(app) {
  const { texts } = await app.execute(WATCH);
  const match = PROGRESS.exec(texts.at(-1) ?? '');
  return match ? { done: Number(match[1]), count: Number(match[2]) } : null;
}

/** Starts an export and waits until the status line says at least one page is done. */
async function startAndWaitForAPage(app) {
  await app.execute(START);
  await waitFor(async () => ((await progressShown(app))?.done ?? 0) >= 1, {
    timeoutMs: 300000,
    what: 'the first page counted on the status line',
  });
}

async function ended(app) {
  await waitFor(async () => !(await app.execute(WATCH)).busy, {
    timeoutMs: 600000,
    what: 'the end of the PDF export',
  });
  return app.execute(WATCH);
}

/** The page counts the status line showed, in order, as [done, count]. */
const counts = (texts) =>
  texts
    .map((text) => PROGRESS.exec(text))
    .filter(Boolean)
    .map((match) => [Number(match[1]), Number(match[2])]);

describe('a PDF export in the real window', () => {
  let app;
  let out;
  let log;

  before(async () => {
    const dir = makeTempDir('skvo-pdf-progress-');
    out = makeTempDir('skvo-pdf-progress-out-');
    log = join(makeTempDir('skvo-pdf-progress-log-'), 'requests.jsonl');
    const path = join(dir, 'report.md');
    // Some twenty pages: long enough to be stopped half way on any machine.
    writeFileSync(path, generateCorpus(45 * 1024));
    const env = fileChooserPortal(makeTempDir('skvo-pdf-progress-data-'), {
      saveFolder: out,
      log,
    });
    app = await startSkvo({ args: [path], env });
    await waitFor(
      () =>
        app.execute(
          `const article = document.querySelector('article.vq-content');
           return !!article && article.childElementCount > 0 &&
             article.getAttribute('aria-busy') === 'false';`,
        ),
      { timeoutMs: 120000, what: 'the rendered document' },
    );
  });

  after(() => app?.close());

  const saveRequests = () => (existsSync(log) ? readFileSync(log, 'utf8').trim() : '');

  for (const [how, cancel] of [
    ['Esc', () => app.keys({ type: 'keyDown', value: ESCAPE }, { type: 'keyUp', value: ESCAPE })],
    // A real click on the button, which stays pressable while its export runs.
    ['a second press of the button', () => app.click('button[aria-busy=true]')],
  ]) {
    test(`${how} stops it: no save dialog, no file, and the status line says so`, async () => {
      await startAndWaitForAPage(app);
      const { count } = await progressShown(app);
      await cancel();
      const watch = await ended(app);
      assert.equal(watch.texts.at(-1), message(watch.language, 'pdfCancelled'));
      const shown = counts(watch.texts);
      assert.ok(shown.at(-1)[0] < count, `stopped at ${shown.at(-1)} of ${count}`);
      assert.deepEqual(watch.names, [
        message(watch.language, 'exportPdf'),
        message(watch.language, 'cancelPdf'),
        message(watch.language, 'exportPdf'),
      ]);
      assert.equal(saveRequests(), '', 'no save dialog was asked for');
      assert.equal(existsSync(join(out, 'report.pdf')), false);
    });
  }

  test('counts every page on the status line, then says it exported them', async () => {
    await app.execute(START);
    const watch = await ended(app);
    assert.equal(watch.texts.at(-1), message(watch.language, 'exported'));
    const shown = counts(watch.texts);
    const count = shown[0][1];
    assert.ok(count >= 10, `${count} pages`);
    // Up to the last page, in order; a count may be overwritten before it is shown, never go back.
    assert.deepEqual(shown.at(-1), [count, count]);
    for (const [i, [done, total]] of shown.entries()) {
      assert.equal(total, count);
      if (i > 0) assert.ok(done > shown[i - 1][0], `${done} after ${shown[i - 1][0]}`);
    }
    const pdf = await inspectPdf(join(out, 'report.pdf'));
    assert.equal(pdf.pages, count);
  });
});
