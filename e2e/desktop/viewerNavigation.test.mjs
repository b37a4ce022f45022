// A document cannot take the viewer away from itself: whatever a click in it or a script
// asks, the window keeps the one page it loaded at start, and the host says so on stderr.
import assert from 'node:assert/strict';
import { realpathSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';

const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

const ENTRY = 'skvo://localhost/index.html';

describe('navigation away from the document', () => {
  let app;
  let dir;
  let script;
  before(async () => {
    dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, 'p.png'), PIXEL);
    app = await startSkvo({ args: [], cwd: dir });
    // One of the page's own scripts: shown in place of the viewer, it would be its text.
    script = await app.execute(
      `return new URL([...document.scripts].find((s) => s.src).src).pathname;`,
    );
    writeFileSync(
      join(dir, 'maps.md'),
      [
        '# Image maps',
        '',
        '<img src="p.png" width="120" height="60" usemap="#entry">',
        '<map name="entry"><area shape="default" href="/index.html"></map>',
        '',
        `<img src="p.png" width="120" height="60" usemap="#script">`,
        `<map name="script"><area shape="default" href="${script}"></map>`,
        '',
      ].join('\n'),
    );
    const second = await startSecondInstance(app, ['maps.md'], dir);
    assert.equal(second.code, 0, second.stderr);
    await waitFor(
      () =>
        app.execute(
          `return document.querySelector('article.vq-content h1')?.textContent === 'Image maps' &&
            [...document.querySelectorAll('article.vq-content img')].every((i) => i.complete);`,
        ),
      { what: 'the document with its pictures' },
    );
    // Marks this page: a page loaded anew would not have it.
    await app.execute(`window.__sameDocument = true;`);
  });
  after(() => app?.close());

  const stillShown = () =>
    app.execute(`return {
      same: window.__sameDocument === true,
      href: location.href.split('#')[0],
      heading: document.querySelector('article.vq-content h1')?.textContent ?? null,
    };`);
  const refusals = (uri) => app.stderr.split(`[SKVO] navigation to ${uri} refused\n`).length - 1;

  test('a click on an image-map area leaves the document shown', async () => {
    // The page's own link handling is kept out of the way: the host's refusal holds by itself.
    await app.execute(
      `window.addEventListener('click', (e) => e.stopImmediatePropagation(), true);`,
    );
    for (const [image, target] of [
      ['#entry', ENTRY],
      ['#script', `skvo://localhost${script}`],
    ]) {
      const before = refusals(target);
      await app.click(`article.vq-content img[usemap="${image}"]`);
      await waitFor(() => refusals(target) > before, { what: `the refusal of ${target}` });
      assert.deepEqual(await stillShown(), { same: true, href: ENTRY, heading: 'Image maps' });
    }
  });

  test('a reload or a new address from a script is refused; a fragment still moves', async () => {
    for (const [script, target] of [
      ['location.reload()', ENTRY],
      ['location.assign("/index.html?again")', `${ENTRY}?again`],
    ]) {
      const before = refusals(target);
      await app.execute(script);
      await waitFor(() => refusals(target) > before, { what: `the refusal of ${target}` });
      assert.deepEqual(await stillShown(), { same: true, href: ENTRY, heading: 'Image maps' });
    }
    await app.execute(`location.hash = '#image-maps';`);
    await waitFor(async () => (await app.execute(`return location.hash;`)) === '#image-maps', {
      what: 'the fragment',
    });
    assert.deepEqual(await stillShown(), { same: true, href: ENTRY, heading: 'Image maps' });
  });

  test('the folders the program keeps for its user are private', () => {
    for (const base of ['data', 'cache']) {
      assert.equal(statSync(join(app.home, base, 'com.skvo.app')).mode & 0o777, 0o700, base);
    }
  });
});
