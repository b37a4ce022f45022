// A long document in the desktop program: an edit on disk re-renders it away from the page's
// thread and puts the reader back at the heading they were reading.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';
import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';

const text = REALISTIC['1mb.md']();
let app;
let dir;

before(async () => {
  dir = makeTempDir();
  writeFileSync(join(dir, 'long.md'), text);
  app = await startSkvo({ cwd: dir });
  // What is looked at is the reader's place, not the budget: a busy machine must not turn
  // the document into the source view. The document is then handed over by a second start.
  await app.execute('window.__skvoRenderBudgetMs = 600000;');
  const second = await startSecondInstance(app, ['long.md'], dir);
  assert.equal(second.code, 0, second.stderr);
});

after(async () => {
  await app?.close();
});

const status = () =>
  app.execute(`return document.querySelector('.statusbar span')?.textContent ?? '';`);
const topOf = (id) =>
  app.execute(
    `const area = document.querySelector('main.content');
     const heading = document.getElementById(arguments[0]);
     return heading && heading.getBoundingClientRect().top - area.getBoundingClientRect().top;`,
    id,
  );

test('reloading a 1 MB document keeps the heading the reader was at', async () => {
  await waitFor(async () => (await status()).startsWith('渲染完成'), {
    what: 'the document rendered',
    timeoutMs: 300_000,
    intervalMs: 500,
  });
  const id = await app.execute(`
    const headings = document.querySelectorAll('article.vq-content h2[id]');
    const heading = headings[Math.floor(headings.length / 2)];
    heading.scrollIntoView({ block: 'start' });
    return heading.id;`);
  const placed = await topOf(id);

  // An edit above the reader's place, as when a long manual gets a new paragraph.
  const marker = 'A paragraph added while the reader was further down.';
  writeFileSync(join(dir, 'long.md'), text.replace('\n\n', `\n\n${marker}\n\n`));
  await waitFor(
    () =>
      app.execute(
        `return document.querySelector('article.vq-content')?.textContent.includes(arguments[0]);`,
        marker,
      ),
    { what: 'the re-rendered document', timeoutMs: 300_000, intervalMs: 500 },
  );
  await waitFor(async () => (await status()).startsWith('渲染完成'), {
    what: 'the render status',
    timeoutMs: 60_000,
  });
  const top = await waitFor(
    async () => {
      const now = await topOf(id);
      return now !== null && Math.abs(now - placed) <= 2 ? { now } : null;
    },
    // The heading settles once the rest of the article and its enrichment are in, which on a
    // busy machine can take tens of seconds after the render status.
    { what: 'the heading back where it was', timeoutMs: 180_000 },
  );
  assert.ok(Math.abs(top.now - placed) <= 2, JSON.stringify({ placed, top }));
});

test('Close takes the 1 MB article out and shows the home screen', async () => {
  await waitFor(
    () =>
      app.execute(
        `return document.querySelector('article.vq-content')?.getAttribute('aria-busy') === 'false';`,
      ),
    { what: 'the article complete', timeoutMs: 300_000, intervalMs: 500 },
  );
  await app.execute(`window.__closedArticle = document.querySelector('article.vq-content');`);
  // The reader's W key closes the document.
  await app.keys({ type: 'keyDown', value: 'w' }, { type: 'keyUp', value: 'w' });
  await waitFor(() => app.execute(`return document.querySelector('.home') !== null;`), {
    what: 'the home screen',
  });
  await waitFor(() => app.execute(`return document.querySelector('.app') === null;`), {
    what: 'the closed view gone',
    timeoutMs: 120_000,
    intervalMs: 200,
  });
  const left = await app.execute(`
    const article = window.__closedArticle;
    window.__closedArticle = undefined;
    return { nodes: article.childNodes.length, inPage: document.contains(article),
      elsewhere: document.querySelectorAll('#vq-content, .vq-content').length };`);
  assert.deepEqual(left, { nodes: 0, inPage: false, elsewhere: 0 });
});
