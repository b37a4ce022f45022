// The viewer with the keyboard alone, in Chromium: Tab order and focus rings, the skip link,
// scrolling right after load, jumps that move the focus, the picture viewer as a modal
// dialog, one-key commands that leave chords and typed text alone, and the narrow layout.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openLightbox } from './lightboxSupport.mjs';
import { openViewer, showMarkdown } from '../../testkit/browser/viewerSupport.mjs';

const SQUARE =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNk+A8AAQUBAScY42YAAAAASUVORK5CYII=';

function walkDocument() {
  const parts = [
    '---',
    'title: Walk',
    '---',
    '# Walk',
    '',
    'A first note[^one] in running text.',
    '',
  ];
  for (let i = 1; i <= 12; i += 1) {
    parts.push(`## Part ${i}`, '');
    for (let p = 0; p < 4; p += 1)
      parts.push(`Words of part ${i}, paragraph ${p}. `.repeat(10), '');
  }
  parts.push('[^one]: The note itself.', '');
  return parts.join('\n');
}

/** Moves the point where Tab starts from back to the start of the page, as a fresh load does. */
const tabFromTop = (page) =>
  page.evaluate(() => {
    document.body.tabIndex = -1;
    document.body.focus();
    document.body.removeAttribute('tabindex');
  });

/** What has the focus: its accessible label, else its class, else its tag. */
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return 'body';
    return (
      element.getAttribute('aria-label') ??
      (element.className ? `.${String(element.className).split(' ')[0]}` : element.tagName)
    );
  });

/** The focused element's outline, as the ring a sighted keyboard user sees. */
const ring = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return style.outlineStyle !== 'none' && Number.parseFloat(style.outlineWidth) >= 2;
  });

describe('the focus a document takes when it opens', () => {
  /** Opens the walk document from the paste screen, its Preview pressed by `press`. */
  const fromPasteScreen = (press) => async (page) => {
    await page.click('.home-actions button:not(.primary)');
    await page.fill('textarea.paste-area', walkDocument());
    await press(page);
    await page.waitForFunction(
      () => document.querySelector('article.vq-content')?.getAttribute('aria-busy') === 'false',
    );
  };
  // Each row: how the document opens, and whether the scroll area that takes the focus shows
  // its ring (only for a reader on the keyboard, as :focus-visible would).
  for (const [how, open, ringShown] of [
    ['with no input (a start, a drop)', (page) => showMarkdown(page, walkDocument()), false],
    ['by mouse', fromPasteScreen((page) => page.click('.home-actions button.primary')), false],
    [
      'by keyboard',
      fromPasteScreen(async (page) => {
        await page.focus('.home-actions button.primary');
        await page.keyboard.press('Enter');
      }),
      true,
    ],
  ]) {
    it(`opened ${how}: the focus in the document, ${ringShown ? 'with' : 'without'} a ring`, async () => {
      const viewer = await openViewer({ storage: { 'skvo-lang': 'en' } });
      try {
        await open(viewer.page);
        assert.equal(await focused(viewer.page), '.content');
        assert.equal(await ring(viewer.page), ringShown);
        await viewer.page.keyboard.press('PageDown');
        await viewer.page.waitForFunction(
          () => document.querySelector('main.content').scrollTop > 100,
        );
      } finally {
        await viewer.close();
      }
    });
  }
});

describe('the viewer by keyboard', () => {
  let viewer;
  let page;
  before(async () => {
    viewer = await openViewer({
      storage: { 'skvo-lang': 'en', 'vq-recent': JSON.stringify(['/docs/notes.md']) },
    });
    page = viewer.page;
  });
  after(() => viewer?.close());

  it('home: every control in order, with a ring; Remove says which file', async () => {
    const stops = [];
    for (let i = 0; i < 4; i += 1) {
      await page.keyboard.press('Tab');
      stops.push([await focused(page), await ring(page)]);
    }
    assert.deepEqual(stops, [
      ['.primary', true],
      ['BUTTON', true],
      ['.link', true],
      ['Remove notes.md', true],
    ]);
  });

  it('paste screen: W and chords never throw the pasted text away', async () => {
    await page.click('.home-actions button:not(.primary)');
    await page.fill('textarea.paste-area', walkDocument());
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Preview');
    for (const key of ['w', 'W', 'Control+w', 'Alt+t']) await page.keyboard.press(key);
    assert.equal(
      await page.locator('textarea.paste-area').inputValue(),
      walkDocument(),
      'the pasted text is still there',
    );
    await page.keyboard.press('Enter');
    await page.waitForFunction(
      () => document.querySelector('article.vq-content')?.getAttribute('aria-busy') === 'false',
    );
  });

  it('right after load the keys scroll the document', async () => {
    assert.equal(await focused(page), '.content');
    // Opened from the keyboard: the reader sees where the keys now go.
    assert.equal(await ring(page), true);
    await page.keyboard.press('PageDown');
    await page.waitForFunction(() => document.querySelector('main.content').scrollTop > 100);
    await page.keyboard.press('Home');
    await page.waitForFunction(() => document.querySelector('main.content').scrollTop === 0);
  });

  it('Tab order: skip link, top bar, outline, document; the skip link lands in the document', async () => {
    await tabFromTop(page);
    const stops = [];
    for (let i = 0; i < 14; i += 1) {
      await page.keyboard.press('Tab');
      stops.push(await focused(page));
      assert.ok(await ring(page), `ring on ${stops.at(-1)}`);
    }
    assert.deepEqual(stops, [
      '.skip-link',
      'Search',
      'View (S)',
      'Copy rich text (paste into Word)',
      'Export HTML',
      'Export Word (.docx)',
      'Export PDF',
      'A− Smaller font',
      'A＋ Bigger font',
      'Theme',
      'Interface language',
      'INPUT',
      '.ghost',
      '.lv-1',
    ]);
    await tabFromTop(page);
    await page.keyboard.press('Tab');
    const skip = await page.evaluate(() => {
      const box = document.activeElement.getBoundingClientRect();
      return { text: document.activeElement.textContent, onScreen: box.top >= 0 && box.height > 0 };
    });
    assert.deepEqual(skip, { text: 'Skip to document', onScreen: true });
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), '.content');
    assert.equal(await ring(page), true);
  });

  it('an outline entry, a footnote and its back-link move the focus to their target', async () => {
    await page.focus('nav.outline a[href="#part-7"]');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'part-7');
    // From there the next Tab goes on inside the document, not back to the outline.
    await page.keyboard.press('Tab');
    assert.equal(
      await page.evaluate(() => document.activeElement.closest('main.content') !== null),
      true,
    );

    await page.focus('article sup a');
    const reference = await page.evaluate(() => document.activeElement.id);
    await page.keyboard.press('Enter');
    const target = await page.evaluate(() => ({
      tag: document.activeElement.tagName,
      inNotes: document.activeElement.closest('.footnotes') !== null,
    }));
    assert.deepEqual(target, { tag: 'LI', inNotes: true });
    await page.focus('.footnotes a[href^="#"]');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), reference);
  });

  it('the front-matter switch is a button that says whether it is open', async () => {
    const toggle = page.locator('aside h3 button');
    await toggle.focus();
    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
    await page.keyboard.press('Enter');
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
    assert.equal(await page.locator('pre.fm').count(), 1);
    await page.keyboard.press('Space');
    assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
  });

  it('a busy export button keeps the focus', async () => {
    const button = page.locator('button[title="Export HTML"]');
    await button.focus();
    await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
    await page.waitForFunction(() => !document.querySelector('button[aria-busy="true"]'));
    assert.equal(await focused(page), 'Export HTML');
  });

  it('the lightbox is a named modal dialog: focus inside, the rest inert, focus back on close', async () => {
    await page.focus('button[title="Theme"]');
    await openLightbox(page, SQUARE);
    const open = await page.evaluate(() => {
      const dialog = document.activeElement;
      return {
        role: dialog.getAttribute('role'),
        modal: dialog.getAttribute('aria-modal'),
        name: dialog.getAttribute('aria-label'),
        appInert: document.querySelector('.app').closest('[inert]') !== null,
      };
    });
    assert.deepEqual(open, { role: 'dialog', modal: 'true', name: 'Image viewer', appInert: true });
    for (const key of ['Tab', 'Shift+Tab', 'Tab']) {
      await page.keyboard.press(key);
      assert.equal(
        await page.evaluate(() => document.activeElement.className),
        'lightbox no-print',
      );
    }
    await page.keyboard.press('Escape');
    await page.waitForSelector('.lightbox', { state: 'detached' });
    assert.equal(await focused(page), 'Theme');
    assert.equal(await page.evaluate(() => document.querySelector('[inert]')), null);
  });

  it('one-key commands act only without Control, Alt or Command', async () => {
    const state = () =>
      page.evaluate(() => [
        document.documentElement.dataset.theme,
        document.querySelector('.app > .body').className,
      ]);
    await page.focus('main.content');
    const before = await state();
    for (const chord of ['Control+s', 'Alt+s', 'Meta+s', 'Alt+t', 'Control+t']) {
      await page.keyboard.press(chord);
    }
    assert.deepEqual(await state(), before);
    await page.keyboard.press('s');
    assert.notDeepEqual(await state(), before);
  });

  it('a narrow window folds the sidebar behind a button and stacks split view', async () => {
    await page.selectOption('.actions select:not(.lang)', 'split');
    await page.setViewportSize({ width: 480, height: 700 });
    const toggle = page.locator('button[aria-controls="vq-sidebar"]');
    await toggle.waitFor();
    const measure = () =>
      page.evaluate(() => {
        const article = document.querySelector('article.vq-content').getBoundingClientRect();
        const source = document.querySelector('pre.source').getBoundingClientRect();
        return {
          sidebar: document.querySelector('aside.sidebar').checkVisibility(),
          expanded: document
            .querySelector('button[aria-controls="vq-sidebar"]')
            .getAttribute('aria-expanded'),
          articleWidth: Math.round(article.width),
          stacked: source.top >= article.bottom - 1,
        };
      });
    assert.deepEqual(await measure(), {
      sidebar: false,
      expanded: 'false',
      articleWidth: 480,
      stacked: true,
    });
    await toggle.focus();
    await page.keyboard.press('Enter');
    assert.deepEqual(await measure().then((m) => [m.sidebar, m.expanded]), [true, 'true']);
    // A jump from the outline puts the sidebar away again and the focus on the heading.
    await page.focus('nav.outline a[href="#part-3"]');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'part-3');
    assert.deepEqual(await measure().then((m) => [m.sidebar, m.expanded]), [false, 'false']);
    await page.setViewportSize({ width: 1100, height: 700 });
    await toggle.waitFor({ state: 'detached' });
    assert.deepEqual(viewer.errors, []);
  });
});
