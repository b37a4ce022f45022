// axe-core over every screen of the built viewer in Chromium, in both themes and in English
// and Chinese: no critical or serious finding other than the colour contrasts listed below.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { seriousFindings } from './axeSupport.mjs';
import { openLightbox } from './lightboxSupport.mjs';
import { showDocument } from './stylesSupport.mjs';
import { openViewer, showMarkdown } from './viewerSupport.mjs';

const fixture = await readFile(new URL('./fixtures/all-constructs.md', import.meta.url), 'utf8');
const SQUARE =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNk+A8AAQUBAScY42YAAAAASUVORK5CYII=';

/**
 * Contrast findings that come from colours the page's look fixes; anything else fails.
 * Each entry: the rule, the theme, the offending colour pair as axe reports it, and where the
 * colour comes from.
 */
const ALLOWED = [
  {
    // --callout-tip (#1a7f37, the same in both themes) on --bg-soft: the safe-mode badge.
    rule: 'color-contrast',
    themes: ['dark'],
    fg: '#1a7f37',
    bg: '#161b22',
    target: /\.badge/,
  },
  {
    // --callout-warning (#9a6700, the same in both themes) on --bg-soft: the hints badge and
    // the warnings of the diagnostics list.
    rule: 'color-contrast',
    themes: ['dark'],
    fg: '#9a6700',
    bg: '#161b22',
    target: /^(\.badge|li)\b/,
  },
];

const allowed = (theme, finding) =>
  ALLOWED.some(
    (entry) =>
      entry.rule === finding.rule &&
      entry.themes.includes(theme) &&
      (entry.fg === undefined || entry.fg === finding.fg) &&
      (entry.bg === undefined || entry.bg === finding.bg) &&
      (entry.target === undefined || entry.target.test(finding.target)),
  );

// Each screen is reached from the one before it, in this order.
const SCREENS = [
  ['home with recent files', async () => {}],
  [
    'paste',
    async (page) => {
      await page.click('.home-actions button:not(.primary)');
      await page.fill('textarea.paste-area', '# Pasted');
    },
  ],
  ['document, rendered', async (page) => showDocument(page, fixture)],
  [
    'search with hits',
    async (page) => {
      await page.fill('.search', 'findme');
      await page.waitForSelector('.vq-content mark.hit');
    },
  ],
  ['document, source', async (page) => page.selectOption('.actions select:not(.lang)', 'source')],
  ['document, split', async (page) => page.selectOption('.actions select:not(.lang)', 'split')],
  [
    'lightbox',
    async (page) => {
      await page.selectOption('.actions select:not(.lang)', 'rendered');
      await page.waitForSelector('article.vq-content[aria-busy="false"] h1');
      await openLightbox(page, SQUARE);
    },
  ],
  [
    'document with hints and diagnostics',
    async (page) => {
      await page.keyboard.press('Escape');
      await showMarkdown(page, '# Hints\n\n:::\n\n```\nan open fence');
      await page.waitForSelector('.badge.warn');
    },
  ],
];

for (const language of ['en', 'zh']) {
  for (const theme of ['light', 'dark']) {
    describe(`every screen, ${language}, ${theme} theme`, () => {
      let viewer;
      before(async () => {
        viewer = await openViewer({
          storage: {
            'skvo-lang': language,
            'vq-theme': theme,
            'vq-recent': JSON.stringify(['/docs/notes.md', '/docs/笔记.md']),
          },
        });
      });
      after(() => viewer?.close());

      for (const [name, reach] of SCREENS) {
        it(name, async () => {
          const { page } = viewer;
          await page.evaluate(() => {
            // A screen rendered in the middle of a theme fade would be measured half-way.
            document.documentElement.style.setProperty('--theme-fade', 'none');
          });
          await reach(page);
          assert.equal(await page.evaluate(() => document.documentElement.lang), language);
          const findings = await seriousFindings(page);
          assert.deepEqual(
            findings.filter((finding) => !allowed(theme, finding)),
            [],
          );
        });
      }
    });
  }
}
