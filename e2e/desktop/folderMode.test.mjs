// Following a document's links through a small documentation folder in the real window: a
// chapter and its heading, a parent file, a folder, a picture, a missing file and a runnable
// file; Back and Forward by key, button and mouse with the reader's place kept; the Files
// list of the folder, following a file that appears.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readFileSync, realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  fakeOpener,
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
  xdotool,
} from '../../testkit/desktop/harness.mjs';

const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

const KEY = { Alt: '\uE00A', ArrowLeft: '\uE012', ArrowRight: '\uE014' };

const pressWithAlt = (app, key) =>
  app.keys(
    { type: 'keyDown', value: KEY.Alt },
    { type: 'keyDown', value: key },
    { type: 'keyUp', value: key },
    { type: 'keyUp', value: KEY.Alt },
  );

function longDocument(title, sections, extra = {}) {
  const parts = [`# ${title}`, ''];
  for (let i = 1; i <= sections; i += 1) {
    const heading = extra.headings?.[i] ?? `${title} part ${i}`;
    parts.push(`## ${heading}`, '');
    if (extra.body?.[i]) parts.push(extra.body[i], '');
    for (let p = 0; p < 4; p += 1)
      parts.push(`Words of ${heading}, paragraph ${p}. `.repeat(10), '');
  }
  return parts.join('\n');
}

const LINKS = [
  '- [the install chapter](guide/chapter.md#install)',
  '- [the changelog](../CHANGELOG.md)',
  '- [the changelog from the root](/CHANGELOG.md)',
  '- [the guide folder](guide/)',
  '- [the diagram](img/diagram.png)',
  '- [a missing page](nowhere.md)',
  '- [the build tool](build-docs)',
].join('\n');

/** What the reader sees: the document, the heading at the top of the view, status, focus. */
const view = (app) =>
  app.execute(`
    const area = document.querySelector('main.content');
    const article = document.querySelector('article.vq-content');
    if (!area || !article) return { h1: null };
    const top = area.getBoundingClientRect().top;
    const headings = [...article.querySelectorAll('h1, h2')];
    // Headings stop 64 px below the top when scrolled to (their scroll margin).
    const atTop = headings.filter((h) => h.getBoundingClientRect().top - top <= 70).pop();
    const [back, forward] = document.querySelectorAll('.history-buttons button');
    return {
      h1: article.querySelector('h1')?.textContent ?? null,
      busy: article.getAttribute('aria-busy'),
      atTop: atTop?.id ?? null,
      scrollTop: area.scrollTop,
      status: document.querySelector('.statusbar span')?.textContent ?? '',
      title: document.title,
      focus: document.activeElement?.id || document.activeElement?.tagName,
      back: back ? { disabled: back.disabled, name: back.getAttribute('aria-label') } : null,
      forward: forward ? { disabled: forward.disabled, name: forward.getAttribute('aria-label') } : null,
    };`);

const shows = (app, h1, atTop) =>
  waitFor(
    async () => {
      const now = await view(app);
      return (
        now.h1 === h1 && now.busy === 'false' && (atTop === undefined || now.atTop === atTop) && now
      );
    },
    { what: `${h1} with ${atTop ?? 'any heading'} at the top`, timeoutMs: 60_000, intervalMs: 200 },
  );

/** Puts the heading `id` at the top of the view, as a reader scrolling there would. */
const scrollTo = (app, id) =>
  app.execute(`document.getElementById(${JSON.stringify(id)}).scrollIntoView({ block: 'start' });`);

const clickLink = (app, href) => app.click(`article.vq-content a[href="${href}"]`);

const filesList = (app) =>
  app.execute(`return [...document.querySelectorAll('nav.files button')].map((b) =>
    (b.getAttribute('aria-expanded') !== null ? 'folder:' : '') + b.textContent.replace(/^[▸▾] /, '') +
    (b.getAttribute('aria-current') === 'page' ? ' (open)' : ''));`);

describe('folder mode in the real window', () => {
  let app;
  let opener;
  let repo;
  let docs;
  before(async () => {
    repo = realpathSync(makeTempDir('skvo-folder-'));
    docs = join(repo, 'docs');
    for (const folder of ['.git', 'docs/guide', 'docs/img'])
      mkdirSync(join(repo, folder), { recursive: true });
    writeFileSync(join(repo, 'CHANGELOG.md'), longDocument('Changelog', 3));
    writeFileSync(
      join(docs, 'README.md'),
      longDocument('Docs', 8, { headings: { 3: 'Useful links' }, body: { 3: LINKS } }),
    );
    writeFileSync(
      join(docs, 'guide/chapter.md'),
      longDocument('Chapter', 8, { headings: { 5: 'Install' } }),
    );
    writeFileSync(join(docs, 'guide/readme.md'), longDocument('Guide', 2));
    writeFileSync(join(docs, 'img/diagram.png'), PIXEL);
    writeFileSync(join(docs, 'build-docs'), 'echo building\n');
    chmodSync(join(docs, 'build-docs'), 0o755);
    opener = fakeOpener();
    app = await startSkvo({ args: ['docs/README.md'], cwd: repo, env: { PATH: opener.path } });
    await shows(app, 'Docs');
  });
  after(() => app?.close());

  test('a link to a chapter opens it as any open does and goes to the heading named', async () => {
    let now = await view(app);
    assert.deepEqual([now.back.disabled, now.forward.disabled], [true, true]);
    assert.match(now.back.name, /\(Alt\+←\)$/);
    await scrollTo(app, 'useful-links');
    // A click made by a script follows nothing: after two more round trips through the bridge
    // the document is still the one shown.
    await app.execute(
      `document.querySelector('article.vq-content a[href="guide/chapter.md#install"]').click();`,
    );
    for (let i = 0; i < 2; i += 1) await app.invoke('take_pending_open', {});
    now = await view(app);
    assert.deepEqual([now.h1, now.busy, now.atTop], ['Docs', 'false', 'useful-links']);
    await clickLink(app, 'guide/chapter.md#install');
    now = await shows(app, 'Chapter', 'install');
    assert.equal(now.focus, 'install');
    assert.match(now.title, /chapter\.md/);
    assert.deepEqual([now.back.disabled, now.forward.disabled], [false, true]);
    const recent = JSON.parse(await app.execute(`return localStorage.getItem('vq-recent');`));
    assert.equal(recent[0], join(docs, 'guide/chapter.md'));
    // Watched like any open document.
    writeFileSync(
      join(docs, 'guide/chapter.md'),
      `${readFileSync(join(docs, 'guide/chapter.md'), 'utf8')}\n## Appended later\n`,
    );
    await waitFor(() => app.execute(`return !!document.getElementById('appended-later');`), {
      what: 'the watched chapter to reload',
    });
  });

  test('Back and Forward by key, button and mouse keep each place', async () => {
    await scrollTo(app, 'chapter-part-6');
    await pressWithAlt(app, KEY.ArrowLeft);
    let now = await shows(app, 'Docs', 'useful-links');
    assert.equal(now.focus, 'vq-content');
    assert.deepEqual([now.back.disabled, now.forward.disabled], [true, false]);

    await app.click('.history-buttons button:last-child');
    await shows(app, 'Chapter', 'chapter-part-6');

    // The mouse's back (8) and forward (9) buttons, pressed over the window.
    const window = xdotool('search', '--onlyvisible', '--class', '^skvo$').split('\n')[0];
    xdotool('mousemove', '--window', window, '600', '400', 'click', '8');
    await shows(app, 'Docs', 'useful-links');
    xdotool('mousemove', '--window', window, '600', '400', 'click', '9');
    await shows(app, 'Chapter', 'chapter-part-6');
    await pressWithAlt(app, KEY.ArrowLeft);
    await shows(app, 'Docs', 'useful-links');
    await pressWithAlt(app, KEY.ArrowRight);
    await shows(app, 'Chapter', 'chapter-part-6');
    await app.click('.history-buttons button:first-child');
    now = await shows(app, 'Docs', 'useful-links');
    assert.deepEqual([now.back.disabled, now.forward.disabled], [true, false]);
  });

  test('links to a parent file, from the root and to a folder', async () => {
    for (const [href, h1] of [
      ['../CHANGELOG.md', 'Changelog'],
      ['/CHANGELOG.md', 'Changelog'],
      ['guide/', 'Guide'],
    ]) {
      await clickLink(app, href);
      const now = await shows(app, h1);
      assert.equal(now.scrollTop, 0, href);
      await pressWithAlt(app, KEY.ArrowLeft);
      await shows(app, 'Docs', 'useful-links');
    }
  });

  test('a missing file and a runnable file are said on the status line, nothing moves', async () => {
    await app.execute(`
      window.__alerts = [];
      const shown = window.alert;
      window.alert = (message) => { window.__alerts.push(String(message)); shown(message); };`);
    for (const [href, says] of [
      ['nowhere.md', join(docs, 'nowhere.md')],
      ['build-docs', join(docs, 'build-docs')],
    ]) {
      const before = await view(app);
      await clickLink(app, href);
      const now = await waitFor(
        async () => {
          const seen = await view(app);
          return seen.status.includes(says) && seen;
        },
        { what: `the status line on ${href}` },
      );
      assert.equal(now.h1, 'Docs');
      assert.equal(now.scrollTop, before.scrollTop);
      assert.deepEqual(await app.execute(`return window.__alerts;`), []);
    }
    assert.deepEqual(opener.calls(), []);
  });

  test('a picture opens in its application only once the reader agrees, every time', async () => {
    await app.execute(`
      window.__asked = [];
      const ask = window.confirm;
      window.confirm = (question) => { window.__asked.push(question); return ask(question); };`);
    // The visible top-level windows: the program's, and its dialog once shown.
    const windows = () =>
      xdotool('search', '--onlyvisible', '--maxdepth', '1', '--name', '')
        .split('\n')
        .filter(Boolean);
    const before = new Set(windows());
    // The native confirmation, answered with the keyboard as a reader would.
    const answer = async (keys) => {
      const dialog = await waitFor(() => windows().find((id) => !before.has(id)), {
        what: `the confirmation (asked: ${await app.execute('return JSON.stringify(window.__asked)')})`,
      });
      xdotool('windowfocus', '--sync', dialog);
      xdotool('key', keys);
      await waitFor(() => !windows().includes(dialog), { what: 'the confirmation to close' });
    };
    await clickLink(app, 'img/diagram.png');
    await answer('Escape');
    await clickLink(app, 'img/diagram.png');
    await answer('alt+y');
    await waitFor(() => opener.calls().length === 1, { what: 'the opener' });
    assert.deepEqual(opener.calls(), [[`file://${join(docs, 'img/diagram.png')}`]]);
    const asked = await app.execute(`return window.__asked;`);
    assert.equal(asked.length, 2);
    for (const question of asked)
      assert.ok(question.includes(join(docs, 'img/diagram.png')), question);
  });

  test('the Files list shows the folder, follows a new file and opens what is chosen', async () => {
    await waitFor(async () => (await filesList(app)).length > 0, { what: 'the Files list' });
    assert.deepEqual(await filesList(app), ['folder:guide', 'README.md (open)']);
    writeFileSync(join(docs, 'new-chapter.md'), '# New chapter\n');
    writeFileSync(join(docs, '.hidden.md'), '# Hidden\n');
    await waitFor(async () => (await filesList(app)).includes('new-chapter.md'), {
      what: 'the new file in the list',
    });
    assert.deepEqual(await filesList(app), ['folder:guide', 'new-chapter.md', 'README.md (open)']);
    await app.click('nav.files button[aria-expanded]');
    await waitFor(async () => (await filesList(app)).includes('chapter.md'), {
      what: 'the unfolded guide',
    });
    await app.click('nav.files .files-tree .files-tree button');
    await shows(app, 'Chapter');
    assert.equal((await view(app)).back.disabled, false);
  });

  test('any other open and Close start a new history', async () => {
    let now = await view(app);
    assert.equal(now.back.disabled, false);
    const second = await startSecondInstance(app, ['docs/README.md'], repo);
    assert.equal(second.code, 0, second.stderr);
    // The document shown is the same; the history it had goes.
    await waitFor(
      async () => {
        now = await view(app);
        return now.back?.disabled && now.forward?.disabled;
      },
      { what: 'a new history' },
    );
    await clickLink(app, '../CHANGELOG.md');
    now = await shows(app, 'Changelog');
    assert.equal(now.back.disabled, false);
    await app.click('.topbar button.ghost');
    await waitFor(() => app.execute(`return !!document.querySelector('.home');`), { what: 'home' });
    await app.execute(`document.querySelector('.recent-item button.link').click();`);
    now = await shows(app, 'Changelog');
    assert.deepEqual([now.back.disabled, now.forward.disabled], [true, true]);
  });
});
