// The viewer in the real program: documents named on the command line, handed over by a
// second start, reloaded when they change on disk; the lightbox on a real local image.
import assert from 'node:assert/strict';
import { realpathSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
  windowsTitled,
} from '../../testkit/desktop/harness.mjs';

// A 1×1 PNG, so the document has a real local image for the host to resolve.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

function longDocument(title, sections) {
  const parts = [`# ${title}`, '', '![pixel](pixel.png)', ''];
  for (let i = 1; i <= sections; i += 1) {
    parts.push(`## Section ${i}`, '');
    for (let p = 0; p < 5; p += 1) parts.push(`Paragraph ${p} of section ${i}. `.repeat(8), '');
  }
  return parts.join('\n');
}

const shown = (app) =>
  app.execute(`return {
    h1: document.querySelector('article.vq-content h1')?.textContent ?? null,
    name: document.querySelector('.topbar .title b')?.textContent ?? null,
    title: document.title,
    status: document.querySelector('.statusbar span')?.textContent ?? null,
    size: document.querySelectorAll('.statusbar span')[2]?.textContent ?? null,
    recent: localStorage.getItem('vq-recent'),
  };`);

const waitForHeading = (app, text) =>
  waitFor(async () => (await shown(app)).h1 === text, {
    what: `heading ${text}`,
  });

describe('documents in the running viewer', () => {
  let app;
  let dir;
  before(async () => {
    dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, 'pixel.png'), PIXEL);
    writeFileSync(join(dir, 'first.md'), longDocument('First document', 30));
    writeFileSync(join(dir, 'second.md'), '# Second document\n');
    writeFileSync(join(dir, 'other.md'), '# Other document\n');
    // Only the first of the queued launch paths is opened.
    app = await startSkvo({ args: ['first.md', 'second.md'], cwd: dir });
  });
  after(() => app?.close());

  test('the first command-line document opens, is listed and titles the window', async () => {
    await waitForHeading(app, 'First document');
    await waitFor(
      async () =>
        (await shown(app)).status.startsWith('渲染完成') ||
        (await shown(app)).status.startsWith('已打开'),
      {
        what: 'a status',
      },
    );
    const view = await shown(app);
    assert.equal(view.name, 'first.md');
    assert.equal(view.title, 'first.md — SKVO');
    assert.match(view.size, /^📄 \d+\.\d KB$/);
    // The launch path arrives absolute, so the recent entry names the file from any folder.
    assert.deepEqual(JSON.parse(view.recent), [join(dir, 'first.md')]);
    assert.equal(
      await app.execute(`return document.querySelector('.topbar .title .meta').title;`),
      join(dir, 'first.md'),
    );

    await waitFor(() => windowsTitled('first.md — SKVO').length === 1, {
      what: 'the native title',
    });
  });

  test('search lists the matching source lines in the sidebar', async () => {
    await app.execute(`
      const field = document.querySelector('input.search');
      const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      set.call(field, 'section 2.');
      field.dispatchEvent(new Event('input', { bubbles: true }));`);
    const results = await waitFor(
      () =>
        app.execute(`
          const items = [...document.querySelectorAll('aside ul.diags button.link')];
          return items.length ? { count: document.querySelector('.actions span.meta').textContent,
                                  first: items[0].textContent, items: items.length } : null;`),
      { what: 'search results' },
    );
    assert.equal(results.count, '5 hits');
    assert.equal(results.items, 5);
    assert.equal(results.first, `第 19 行：${'Paragraph 0 of section 2. '.repeat(2).slice(0, 40)}`);
    await app.execute(`document.querySelector('input.search').value = '';
      const field = document.querySelector('input.search');
      const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      set.call(field, '');
      field.dispatchEvent(new Event('input', { bubbles: true }));`);
  });

  test('a local image opens the lightbox; Escape and a click close it', async () => {
    const src = await waitFor(
      () =>
        app.execute(`const img = document.querySelector('article img');
        return img && img.src.startsWith('data:image/png') ? img.src : null;`),
      { what: 'the resolved image' },
    );
    await app.execute(`document.querySelector('article img').click();`);
    const box = await waitFor(
      () =>
        app.execute(`const box = document.querySelector('.lightbox');
        return box && { cls: box.className, src: box.querySelector('img').src,
          alt: box.querySelector('img').alt, tip: box.querySelector('.lightbox-tip').textContent };`),
      { what: 'the lightbox' },
    );
    assert.deepEqual(box, {
      cls: 'lightbox no-print',
      src,
      alt: '',
      tip: '点击任意处或按 Esc 关闭',
    });
    await app.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));`);
    await waitFor(() => app.execute(`return document.querySelector('.lightbox') === null;`), {
      what: 'closed',
    });
    await app.execute(`document.querySelector('article img').click();`);
    await waitFor(() => app.execute(`return document.querySelector('.lightbox') !== null;`), {
      what: 'open',
    });
    await app.execute(`document.querySelector('.lightbox').click();`);
    await waitFor(() => app.execute(`return document.querySelector('.lightbox') === null;`), {
      what: 'closed',
    });
  });

  test('an edit on disk re-renders in place and keeps the reader’s place', async () => {
    // The reader is a little past the start of "Section 12".
    const offsetOf12 = `const area = document.querySelector('main.content');
      return document.getElementById('section-12').getBoundingClientRect().top - area.getBoundingClientRect().top;`;
    await app.execute(`
      const area = document.querySelector('main.content');
      document.getElementById('section-12').scrollIntoView({ block: 'start' });
      area.scrollTop += 94; // past the 64 px scroll margin, and 30 px further`);
    const placed = await app.execute(offsetOf12);
    assert.ok(Math.abs(placed + 30) <= 1, String(placed));
    const edited = longDocument('First document, edited', 30).replace(
      '## Section 1\n',
      '## Section 1\n\n' + 'A new paragraph near the start. '.repeat(40) + '\n\n',
    );
    writeFileSync(join(dir, 'first.md'), edited);
    await waitForHeading(app, 'First document, edited');
    await waitFor(async () => (await shown(app)).status.startsWith('渲染完成'), {
      what: 'render status',
    });
    // Let the restore after enrichment run.
    const after = await waitFor(
      async () => {
        const top = await app.execute(offsetOf12);
        return Math.abs(top - placed) <= 2 ? { top } : null;
      },
      { what: 'section 12 back where it was', timeoutMs: 5000 },
    );
    assert.ok(Math.abs(after.top - placed) <= 2, JSON.stringify({ placed, after }));
    // A reload neither lists the document again nor opens anything else.
    assert.deepEqual(JSON.parse((await shown(app)).recent), [join(dir, 'first.md')]);
  });

  test('a document deleted and written again shows its new text', async () => {
    await app.executeAsync(`const done = arguments[arguments.length - 1];
      window.__changes = 0;
      window.__SKVO_IPC__.listen('file-changed', () => { window.__changes += 1; }).then(() => done());`);
    const changes = () => app.execute('return window.__changes;');
    rmSync(join(dir, 'first.md'));
    await waitFor(async () => (await changes()) === 1, { what: 'the deletion reported' });
    assert.equal((await shown(app)).h1, 'First document, edited');
    writeFileSync(join(dir, 'first.md'), longDocument('First document, written again', 3));
    await waitForHeading(app, 'First document, written again');
  });

  test('a second start of the program shows its document in this window', async () => {
    const second = await startSecondInstance(app, ['other.md'], dir);
    assert.equal(second.code, 0, second.stderr);
    await waitForHeading(app, 'Other document');
    const view = await shown(app);
    assert.equal(view.title, 'other.md — SKVO');
    assert.deepEqual(JSON.parse(view.recent), [join(dir, 'other.md'), join(dir, 'first.md')]);
    // Close keeps the recent list and returns to the home screen with both entries.
    await app.execute(`window.dispatchEvent(new KeyboardEvent('keydown', { key: 'w' }));`);
    const home = await waitFor(
      () =>
        app.execute(`return document.querySelector('.home') &&
        [...document.querySelectorAll('.recent-item .link')].map((b) => b.textContent);`),
      { what: 'home screen' },
    );
    assert.deepEqual(home, ['other.md', 'first.md']);
    assert.equal((await shown(app)).title, 'SKVO');
  });
});
