// Large and hostile documents in the built viewer in Chromium: the 1 MB document arrives in
// slices with frames painted in between and its top first, and inputs made to defeat the
// parser end in the source view with an error instead of a frozen page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { HOSTILE, REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';
import { openViewer, showMarkdown, textOf } from '../../testkit/browser/viewerSupport.mjs';

// Watches the article from before the document is handed over: the time of every animation
// frame and of every change to the article's top-level children.
function watchArticle() {
  const log = { frames: [], inserts: [], started: performance.now() };
  window.__largeLog = log;
  const tick = (time) => {
    log.frames.push(time);
    if (!log.stopped) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const observer = new MutationObserver(() => {
    const article = document.querySelector('article.vq-content');
    if (article) log.inserts.push({ time: performance.now(), children: article.childNodes.length });
  });
  observer.observe(document.body, { childList: true, subtree: true });
  log.stop = () => {
    log.stopped = true;
    observer.disconnect();
  };
}

// Passing megabytes into the page holds its thread up; that is done before the frames are
// watched, so the gaps are the viewer's own.
const handOver = (page, text) => page.evaluate((markdown) => (window.__largeText = markdown), text);

const rendered = (page) =>
  page.waitForFunction(
    () => /渲染完成/.test(document.querySelector('.statusbar')?.textContent),
    null,
    {
      timeout: 300_000,
    },
  );

/**
 * Whether the outline holds an entry for every heading of the article (all but the
 * footnotes' hidden one): a long outline grows over a few frames after the result.
 */
function outlineComplete() {
  const article = document.querySelector('article.vq-content');
  const headings =
    article.querySelectorAll('h1[id], h2[id], h3[id], h4[id], h5[id], h6[id]').length -
    article.querySelectorAll('#footnote-label').length;
  return document.querySelectorAll('.sidebar .outline [class^="lv-"]').length === headings;
}

test('the 1 MB document: top first, frames between slices, complete article', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    // The slices are what is looked at here, not the budget: a busy machine must not turn
    // the document into the source view.
    await page.evaluate(() => (window.__skvoRenderBudgetMs = 600_000));
    await handOver(page, REALISTIC['1mb.md']());
    await page.evaluate(watchArticle);
    await page.evaluate(() => window.__skvoTestImport(window.__largeText));
    await rendered(page);
    await page.waitForFunction(outlineComplete, null, { timeout: 60_000 });
    const seen = await page.evaluate(() => {
      const log = window.__largeLog;
      log.stop();
      const article = document.querySelector('article.vq-content');
      const withContent = log.inserts.filter((entry) => entry.children > 0);
      const first = withContent[0].time;
      const last = withContent.at(-1).time;
      const gaps = log.frames.slice(1).map((time, i) => time - log.frames[i]);
      return {
        framesBetween: log.frames.filter((time) => time > first && time < last).length,
        firstChildren: withContent[0].children,
        finalChildren: article.childNodes.length,
        // Every heading but the footnotes' hidden one is in the outline.
        headings:
          article.querySelectorAll('h1[id], h2[id], h3[id], h4[id], h5[id], h6[id]').length -
          article.querySelectorAll('#footnote-label').length,
        outline: document.querySelectorAll('.sidebar .outline [class^="lv-"]').length,
        longestGap: Math.max(...gaps),
      };
    });
    console.log(`longest gap between frames: ${seen.longestGap.toFixed(0)} ms`);
    // The first content shown is a part of the document, and the page painted frames while
    // the rest went in.
    assert.ok(seen.firstChildren < seen.finalChildren, JSON.stringify(seen));
    assert.ok(seen.framesBetween > 0, JSON.stringify(seen));
    assert.equal(seen.outline, seen.headings);
  } finally {
    await viewer.close();
  }
});

/**
 * Shows `text` and waits until the article is filled and enriched; answers the article's
 * markup and the sidebar built from the render result (outline, diagnostics, front matter).
 */
async function shownWhole(page, text) {
  await page.evaluate(() => (window.__skvoRenderBudgetMs = 600_000));
  await page.evaluate((markdown) => window.__skvoTestImport(markdown), text);
  await rendered(page);
  await page.waitForFunction(
    () => performance.getEntriesByName('skvo:article-filled').length > 0,
    null,
    { timeout: 300_000 },
  );
  await page.waitForFunction(outlineComplete, null, { timeout: 60_000 });
  return page.evaluate(() => ({
    article: document.querySelector('article.vq-content').innerHTML,
    sidebar: document.querySelector('.sidebar').innerHTML,
  }));
}

function firstDifference(a, b) {
  let at = 0;
  while (at < a.length && a[at] === b[at]) at++;
  return `at ${at}: ${JSON.stringify(a.slice(at - 80, at + 80))} / ${JSON.stringify(b.slice(at - 80, at + 80))}`;
}

test('the 1 MB document: the worker and slices give the article and result of the plain way', async () => {
  const text = REALISTIC['1mb.md']();
  const plainViewer = await openViewer();
  let plain;
  try {
    // Without workers the page renders in one piece, as before the worker existed.
    await plainViewer.page.evaluate(() => (window.Worker = undefined));
    plain = await shownWhole(plainViewer.page, text);
  } finally {
    await plainViewer.close();
  }
  const fastViewer = await openViewer();
  try {
    const fast = await shownWhole(fastViewer.page, text);
    assert.ok(plain.article.length > 1024 * 1024, 'the plain article is the whole document');
    assert.ok(fast.article === plain.article, firstDifference(fast.article, plain.article));
    assert.ok(fast.sidebar === plain.sidebar, firstDifference(fast.sidebar, plain.sidebar));
  } finally {
    await fastViewer.close();
  }
});

test('hostile inputs: rendered or shown as source with an error; the next document renders', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    for (const [label, make] of Object.entries(HOSTILE)) {
      const text = make();
      await handOver(page, text);
      await page.evaluate(watchArticle);
      await page.evaluate(() => window.__skvoTestImport(window.__largeText));
      await page.waitForFunction(
        () => {
          if (document.querySelector('.sidebar .diags li.error')) return true;
          // Rendered: the article holds something other than the previous document.
          const article = document.querySelector('article.vq-content');
          const heading = article?.querySelector('h1')?.textContent ?? '';
          return article?.childNodes.length > 0 && !heading.startsWith('After');
        },
        null,
        { timeout: 120_000 },
      );
      // A document shown as source goes in piece by piece: wait for all of it.
      await page.waitForFunction(
        (length) => {
          const source = document.querySelector('pre.source');
          return !source || source.textContent.length === length;
        },
        text.length,
        // Reading out megabytes of text every frame would itself hold the page up.
        { timeout: 300_000, polling: 1000 },
      );
      const shown = await page.evaluate((length) => {
        const source = document.querySelector('pre.source');
        return {
          source: source !== null,
          wholeSource: source?.textContent.length === length,
          article: document.querySelector('article.vq-content') !== null,
          error: document.querySelector('.sidebar .diags li.error')?.textContent ?? null,
        };
      }, text.length);
      const gap = await page.evaluate(() => {
        const { frames, stop, started } = window.__largeLog;
        stop();
        const times = [started, ...frames, performance.now()];
        return Math.max(...times.slice(1).map((time, i) => time - times[i]));
      });
      console.log(
        `${label}: ${shown.error === null ? 'rendered' : 'source view'}, longest frame gap ${gap.toFixed(0)} ms`,
      );
      if (shown.error === null) assert.ok(shown.article, label);
      else {
        assert.ok(shown.source && !shown.article, `${label}: ${JSON.stringify(shown)}`);
        assert.ok(shown.wholeSource, `${label}: the whole text is in the source view`);
        assert.match(shown.error, /源码/, label);
      }

      await showMarkdown(page, `# After ${label}\n\nA normal document.`);
      // After a document that took the page seconds to lay out, the next one may still be on
      // its way: wait for it rather than look once.
      await page
        .waitForFunction(
          (expected) => document.querySelector('article.vq-content h1')?.textContent === expected,
          `After ${label}`,
          { timeout: 60_000 },
        )
        .catch(() => {});
      const after = await page.evaluate(() => ({
        heading: document.querySelector('article.vq-content h1')?.textContent,
        errors: document.querySelectorAll('.sidebar .diags li.error').length,
      }));
      assert.deepEqual(after, { heading: `After ${label}`, errors: 0 }, label);
    }
  } finally {
    await viewer.close();
  }
});

test('a renderer silent past the budget: the source with an error, then the next document renders', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    const text = REALISTIC['1mb.md']();
    await handOver(page, text);
    // Lexing the whole megabyte sends nothing for far longer than this.
    await page.evaluate(() => (window.__skvoRenderBudgetMs = 30));
    await page.evaluate(() => window.__skvoTestImport(window.__largeText));
    await page.waitForSelector('.sidebar .diags li.error', { timeout: 120_000 });
    await page.waitForFunction(
      (length) => document.querySelector('pre.source')?.textContent.length === length,
      text.length,
      { timeout: 300_000, polling: 1000 },
    );
    assert.match(await textOf(page, '.sidebar .diags li.error'), /未能渲染完成.*源码/);
    assert.equal(await page.locator('article.vq-content').count(), 0);

    await page.evaluate(() => delete window.__skvoRenderBudgetMs);
    await showMarkdown(page, '# After the silent renderer\n\nA normal document.');
    assert.equal(await textOf(page, 'article.vq-content h1'), 'After the silent renderer');
    assert.equal(await page.locator('.sidebar .diags li.error').count(), 0);
  } finally {
    await viewer.close();
  }
});
