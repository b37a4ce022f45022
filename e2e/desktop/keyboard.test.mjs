// The keyboard walk's key steps in the real window (WebKitGTK): the document scrolls by key
// right after it opens, Tab starts at the skip link and shows a focus ring, an outline entry
// and a search result take the focus to their target, a picture opens the modal picture viewer from the keyboard
// and the focus comes back to it, and chords leave the one-key commands alone.
import assert from 'node:assert/strict';
import { realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

// WebDriver's codes for the keys the walk presses.
const KEY = {
  Tab: '\uE004',
  Enter: '\uE007',
  Escape: '\uE00C',
  PageDown: '\uE00F',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
};

/** Presses `key` with the `held` modifiers down. */
const press = (app, key, ...held) =>
  app.keys(
    ...held.map((value) => ({ type: 'keyDown', value })),
    { type: 'keyDown', value: key },
    { type: 'keyUp', value: key },
    ...held.reverse().map((value) => ({ type: 'keyUp', value })),
  );

function walkDocument() {
  const parts = ['# Walk', '', '![a pixel](pixel.png)', ''];
  for (let i = 1; i <= 12; i += 1) {
    parts.push(`## Part ${i}`, '');
    for (let p = 0; p < 4; p += 1)
      parts.push(`Words of part ${i}, paragraph ${p}. `.repeat(10), '');
  }
  return parts.join('\n');
}

const focus = (app) =>
  app.execute(`const element = document.activeElement;
    const style = getComputedStyle(element);
    return { id: element.id, cls: String(element.className),
      label: element.getAttribute('aria-label'), tag: element.tagName,
      ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };`);

describe('the real window by keyboard', () => {
  let app;
  before(async () => {
    const dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, 'pixel.png'), PIXEL);
    writeFileSync(join(dir, 'walk.md'), walkDocument());
    app = await startSkvo({ args: ['walk.md'], cwd: dir });
    await waitFor(
      () =>
        app.execute(`const article = document.querySelector('article.vq-content');
          const img = article?.querySelector('img');
          return article?.getAttribute('aria-busy') === 'false' && img?.src.startsWith('data:');`),
      { what: 'the document with its picture' },
    );
  });
  after(() => app?.close());

  test('the document scrolls by key at once, and Tab starts at the skip link with a ring', async () => {
    // Opened from the command line, no key pressed yet: the focus is there, its ring is not.
    assert.deepEqual(await focus(app).then(({ cls, ring }) => ({ cls, ring })), {
      cls: 'content',
      ring: false,
    });
    await press(app, KEY.PageDown);
    await waitFor(
      () => app.execute(`return document.querySelector('main.content').scrollTop > 100;`),
      {
        what: 'the document scrolled by Page Down',
      },
    );
    await app.execute(`document.querySelector('main.content').scrollTop = 0;
      document.body.tabIndex = -1; document.body.focus(); document.body.removeAttribute('tabindex');`);
    const stops = [];
    for (let i = 0; i < 3; i += 1) {
      await press(app, KEY.Tab);
      stops.push(await focus(app));
    }
    assert.deepEqual(
      stops.map((stop) => [stop.cls || stop.label, stop.ring]),
      [
        ['skip-link no-print', true],
        ['search', true],
        ['View (S)', true],
      ],
    );
  });

  test('an outline entry takes the focus to its heading', async () => {
    await app.execute(`document.querySelector('nav.outline a[href="#part-9"]').focus();`);
    await press(app, KEY.Enter);
    assert.equal((await focus(app)).id, 'part-9');
  });

  test('a search result takes the focus to its hit in the document', async () => {
    await app.execute(`document.querySelector('input.search').focus();`);
    for (const key of 'part 11,') await press(app, key);
    await waitFor(
      () => app.execute(`return document.querySelector('aside ul.diags button.link') !== null;`),
      {
        what: 'the search results',
      },
    );
    await waitFor(
      () =>
        app.execute(`const article = document.querySelector('article.vq-content');
          return article.getAttribute('aria-busy') === 'false' &&
            article.querySelectorAll('mark.hit').length === 40;`),
      { what: 'the hits marked in the document' },
    );
    await app.execute(`document.querySelectorAll('aside ul.diags button.link')[2].focus();`);
    await press(app, KEY.Enter);
    const hit = await app.execute(`const element = document.activeElement;
      return [element.tagName, element.className,
        [...document.querySelectorAll('mark.hit')].indexOf(element)];`);
    assert.deepEqual(hit, ['MARK', 'hit', 2]);
  });

  test('the picture opens the modal viewer by key; focus stays inside and comes back', async () => {
    await app.execute(`document.querySelector('article img').focus();`);
    assert.equal((await focus(app)).tag, 'IMG');
    await press(app, KEY.Enter);
    await waitFor(() => app.execute(`return document.querySelector('.lightbox') !== null;`), {
      what: 'the lightbox',
    });
    for (const held of [[], [KEY.Shift]]) {
      await press(app, KEY.Tab, ...held);
      const inside = await app.execute(`const element = document.activeElement;
        return [element.className, element.getAttribute('role'), Boolean(element.ariaLabel)];`);
      assert.deepEqual(inside, ['lightbox no-print', 'dialog', true]);
    }
    assert.equal(
      await app.execute(`return document.querySelector('.app').closest('[inert]') !== null;`),
      true,
    );
    await press(app, KEY.Escape);
    await waitFor(() => app.execute(`return document.querySelector('.lightbox') === null;`), {
      what: 'the lightbox closed',
    });
    assert.equal((await focus(app)).tag, 'IMG');
  });

  test('chords leave the one-key commands alone', async () => {
    const theme = () => app.execute(`return document.documentElement.dataset.theme;`);
    await app.execute(`document.querySelector('main.content').focus();`);
    const before = await theme();
    await press(app, 't', KEY.Control);
    await press(app, 't', KEY.Alt);
    assert.equal(await theme(), before);
    await press(app, 't');
    assert.notEqual(await theme(), before);
  });
});
