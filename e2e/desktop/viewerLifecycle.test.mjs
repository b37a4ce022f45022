// A document's life in the real program while something else is still arriving: another
// document opened during a reload opens at its top, and a document that cannot be rendered
// does not take the reader's view with it.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';

function longDocument(title, sections) {
  const parts = [`# ${title}`, ''];
  for (let i = 1; i <= sections; i += 1) {
    parts.push(`## ${title} part ${i}`, '');
    for (let p = 0; p < 5; p += 1) parts.push(`Paragraph ${p} of part ${i}. `.repeat(8), '');
  }
  return parts.join('\n');
}

const view = (app) =>
  app.execute(`
    const area = document.querySelector('main.content');
    const article = document.querySelector('article.vq-content');
    return {
      h1: article?.querySelector('h1')?.textContent ?? null,
      busy: article?.getAttribute('aria-busy') ?? null,
      status: document.querySelector('.statusbar span')?.textContent ?? '',
      scrollTop: area ? area.scrollTop : null,
      mode: document.querySelector('.body')?.className ?? null,
      selected: document.querySelector('.topbar select:not(.lang)')?.value ?? null,
      errors: [...document.querySelectorAll('.sidebar .diags li.error')].map((li) => li.textContent),
    };`);

const rendered = (app, h1) =>
  waitFor(
    async () => {
      const now = await view(app);
      return now.h1 === h1 && now.busy === 'false' && now.status.startsWith('渲染完成') && now;
    },
    { what: `${h1} rendered`, timeoutMs: 120_000, intervalMs: 200 },
  );

async function open(app, dir, name) {
  const second = await startSecondInstance(app, [name], dir);
  assert.equal(second.code, 0, second.stderr);
}

describe('the lifecycle in the running viewer', () => {
  let app;
  let dir;
  before(async () => {
    dir = makeTempDir();
    app = await startSkvo({ cwd: dir });
    // What is looked at is where documents open, not the render budget.
    await app.execute('window.__skvoRenderBudgetMs = 600000;');
  });
  after(() => app?.close());

  test('another document opened while a reload renders opens at its top', async () => {
    // Long enough that its re-render is still under way when the next document arrives.
    const first = longDocument('First', 1000);
    writeFileSync(join(dir, 'first.md'), first);
    writeFileSync(join(dir, 'second.md'), longDocument('Second', 300));
    await open(app, dir, 'first.md');
    await rendered(app, 'First');
    await app.execute(`
      const headings = document.querySelectorAll('article.vq-content h2[id]');
      headings[Math.floor(headings.length * 0.8)].scrollIntoView({ block: 'start' });`);
    assert.ok((await view(app)).scrollTop > 10_000);

    writeFileSync(join(dir, 'first.md'), first.replace('\n\n', '\n\nAn added paragraph.\n\n'));
    // The re-read has answered (its status is up); its render is still arriving.
    await waitFor(async () => (await view(app)).status.endsWith('✓'), {
      what: 'the re-read',
      timeoutMs: 60_000,
    });
    await open(app, dir, 'second.md');
    const shown = await rendered(app, 'Second');
    assert.equal(shown.scrollTop, 0);
  });

  test('a document that cannot be rendered keeps the reader’s split view', async () => {
    writeFileSync(join(dir, 'plain.md'), '# Plain\n\nSome text.\n');
    // One paragraph past the size a block may have: shown as source at once.
    writeFileSync(join(dir, 'huge.md'), `${'word '.repeat(120_000)}\n`);
    writeFileSync(join(dir, 'after.md'), '# After\n\nMore text.\n');
    await open(app, dir, 'plain.md');
    await rendered(app, 'Plain');
    await app.execute(`
      const select = document.querySelector('.topbar select:not(.lang)');
      const setValue = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
      setValue.call(select, 'split');
      select.dispatchEvent(new Event('change', { bubbles: true }));`);
    await waitFor(async () => (await view(app)).mode === 'body mode-split', {
      what: 'split view',
    });

    await open(app, dir, 'huge.md');
    const fallback = await waitFor(
      async () => {
        const now = await view(app);
        return now.errors.length === 1 && now;
      },
      { what: 'the source standing in', timeoutMs: 60_000 },
    );
    assert.equal(fallback.mode, 'body mode-source');
    assert.equal(fallback.selected, 'source');

    await open(app, dir, 'after.md');
    const next = await rendered(app, 'After');
    assert.equal(next.mode, 'body mode-split');
    assert.equal(next.selected, 'split');
    assert.deepEqual(next.errors, []);
  });
});
