// axe-core over every screen of the built viewer in Chromium, in both themes and in English
// and Chinese: no critical or serious finding other than the colour contrasts listed below.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, it } from 'node:test';
import { seriousFindings } from './axeSupport.mjs';
import { openLightbox } from './lightboxSupport.mjs';
import { settle, showDocument } from './stylesSupport.mjs';
import { openViewer, showMarkdown } from '../../testkit/browser/viewerSupport.mjs';

const fixture = await readFile(new URL('./fixtures/all-constructs.md', import.meta.url), 'utf8');
const SQUARE =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNk+A8AAQUBAScY42YAAAAASUVORK5CYII=';

/**
 * Contrast findings that come from colours the page's look fixes; anything else fails.
 * Each entry: the rule, the themes, the offending colours (`fg`, one or a list) on their
 * background as axe reports them, the elements, and where the colour comes from.
 */
const ALLOWED = [
  {
    // --callout-tip (#1a7f37, the same in both themes) on --bg-soft: the safe-mode badge.
    themes: ['dark'],
    fg: '#1a7f37',
    bg: '#161b22',
    target: /\.badge/,
  },
  {
    // --callout-warning (#9a6700, the same in both themes) on --bg-soft: the hints badge,
    // the warnings of the diagnostics list and the summary of a diagram that failed.
    themes: ['dark'],
    fg: '#9a6700',
    bg: '#161b22',
    target: /^(\.badge|li|summary)\b/,
  },
  {
    // --callout-caution (#cf222e, the same in both themes): a formula that failed.
    themes: ['dark'],
    fg: '#cf222e',
    bg: '#161b22',
    target: /\.math-error/,
  },
  {
    // highlight.js's GitHub theme: the keyword red (#d73a49) on --code-bg.
    themes: ['light'],
    fg: '#d73a49',
    bg: '#f6f8fa',
    target: /\.hljs-/,
  },
  {
    // The same token colours in the dark theme, which keeps the light code theme's tokens on
    // its own --code-bg: keywords, titles, comments, literals.
    themes: ['dark'],
    fg: ['#d73a49', '#6f42c1', '#6a737d', '#005cc5'],
    bg: '#161b22',
    target: /\.hljs-/,
  },
  {
    // Mermaid's own dark theme: edge labels (#ccc on #585858); the diagrams' look is the
    // library's.
    themes: ['dark'],
    fg: '#cccccc',
    bg: '#585858',
    target: /\.edgeLabel/,
  },
];

const allowed = (theme, finding) =>
  ALLOWED.some(
    (entry) =>
      finding.rule === 'color-contrast' &&
      entry.themes.includes(theme) &&
      [entry.fg].flat().includes(finding.fg) &&
      entry.bg === finding.bg &&
      entry.target.test(finding.target),
  );

// axe judges the colours of what is in view only, so these screens are measured with a
// window tall enough to show the whole document.
const WHOLE = true;

async function showWhole(page) {
  const height = await page.evaluate(() => {
    const area = document.querySelector('main.content');
    return Math.ceil(area.scrollHeight + innerHeight - area.clientHeight);
  });
  await page.setViewportSize({ width: 1100, height: Math.min(height, 16000) });
}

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
  ['document, rendered', (page) => showDocument(page, fixture), WHOLE],
  [
    'document scrolled, with the back-to-top button',
    async (page) => {
      await page.evaluate(() => {
        const area = document.querySelector('main.content');
        area.scrollTop = area.scrollHeight / 2;
      });
      await page.waitForSelector('.to-top');
    },
  ],
  [
    'search with hits',
    async (page) => {
      await page.fill('.search', 'findme');
      await page.waitForSelector('.vq-content mark.hit');
    },
    WHOLE,
  ],
  [
    'document, source',
    async (page) => page.selectOption('.actions select:not(.lang)', 'source'),
    WHOLE,
  ],
  [
    'document, split',
    async (page) => page.selectOption('.actions select:not(.lang)', 'split'),
    WHOLE,
  ],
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

      for (const [name, reach, whole = false] of SCREENS) {
        it(name, async () => {
          const { page } = viewer;
          await page.evaluate(() => {
            // A screen rendered in the middle of a theme fade would be measured half-way.
            document.documentElement.style.setProperty('--theme-fade', 'none');
          });
          await reach(page);
          await settle(page);
          assert.equal(await page.evaluate(() => document.documentElement.lang), language);
          if (whole) await showWhole(page);
          const findings = await seriousFindings(page);
          await page.setViewportSize({ width: 1100, height: 700 });
          assert.deepEqual(
            findings.filter((finding) => !allowed(theme, finding)),
            [],
          );
        });
      }
    });
  }
}
