// The page's look in real Chromium: the built page shows a document holding every construct,
// and each row of the table below names an element, a computed property and the value it must
// have in the light and in the dark theme.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { openBuiltPage } from '../../testkit/browser/builtPage.mjs';
import { colourOf, settle, showDocument } from './stylesSupport.mjs';

const fixture = await readFile(new URL('./fixtures/all-constructs.md', import.meta.url), 'utf8');

const LIGHT = {
  bg: '#ffffff',
  bgSoft: '#f6f8fa',
  fg: '#1f2328',
  fgSoft: '#656d76',
  border: '#d8dee4',
  accent: '#0969da',
  codeBg: '#f6f8fa',
  hitBg: '#ffdf5d',
  hitFg: '#1f2328',
  codeText: '#24292e',
};
const DARK = {
  bg: '#0d1117',
  bgSoft: '#161b22',
  fg: '#e6edf3',
  fgSoft: '#8b949e',
  border: '#30363d',
  accent: '#58a6ff',
  codeBg: '#161b22',
  hitBg: '#9e6a03',
  hitFg: '#ffffff',
  codeText: '#e6edf3',
};
const KIND = {
  note: '#0969da',
  tip: '#1a7f37',
  warning: '#9a6700',
  caution: '#cf222e',
  important: '#8250df',
};
const TRANSPARENT = '#00000000';

// [selector, property, expected]: a function of the theme's colours, or a fixed value.
const ROWS = [
  ['body', 'background-color', (t) => t.bg],
  ['body', 'color', (t) => t.fg],
  ['body', 'font-size', '15px'],
  ['body', 'line-height', '25.5px'],
  ['.topbar', 'background-color', (t) => t.bgSoft],
  ['.topbar', 'border-bottom-color', (t) => t.border],
  ['.topbar', 'padding', '8px 14px'],
  ['.topbar', 'flex-wrap', 'wrap'],
  ['.topbar .progress', 'height', '2px'],
  ['.topbar .progress', 'pointer-events', 'none'],
  ['.topbar .progress', 'transition', 'width 0.15s'],
  ['.actions', 'column-gap', '4px'],
  ['.actions .search', 'width', '150px'],
  ['.actions .vsep', 'width', '1px'],
  ['.actions .vsep', 'height', '20px'],
  ['.actions button.icon', 'padding', '4px 6px'],
  ['.actions .lang', 'max-width', '110px'],
  ['.actions .lang', 'font-size', '12px'],
  ['.chk', 'font-size', '12px'],
  ['.chk', 'color', (t) => t.fgSoft],
  ['.badge.ok', 'color', KIND.tip],
  ['.badge.ok', 'font-size', '11px'],
  ['.badge.ok', 'border-radius', '10px'],
  ['.sidebar', 'width', '260px'],
  ['.sidebar', 'padding', '12px'],
  ['.sidebar', 'background-color', (t) => t.bgSoft],
  ['.sidebar', 'border-right-color', (t) => t.border],
  ['.sidebar', 'overflow-y', 'auto'],
  ['.sidebar h3', 'text-transform', 'uppercase'],
  ['.sidebar h3', 'font-size', '12px'],
  ['.outline a.lv-1', 'font-weight', '700'],
  ['.outline a.lv-1', 'font-size', '13px'],
  ['.outline a.lv-1', 'text-overflow', 'ellipsis'],
  ['.outline a.lv-2', 'padding-left', '18px'],
  ['.outline a.lv-3', 'padding-left', '32px'],
  ['.outline a.lv-4', 'padding-left', '44px'],
  ['.outline a.lv-6', 'font-size', '12px'],
  ['.outline a.lv-6', 'color', (t) => t.fgSoft],
  ['.diags li.info', 'color', (t) => t.fgSoft],
  ['.diags li.info', 'font-size', '12px'],
  ['.content', 'overflow-y', 'auto'],
  ['.statusbar', 'background-color', (t) => t.bgSoft],
  ['.statusbar', 'border-top-color', (t) => t.border],
  ['.statusbar', 'font-size', '12px'],
  ['.statusbar', 'color', (t) => t.fgSoft],
  ['.statusbar', 'column-gap', '16px'],
  ['.statusbar', 'flex-wrap', 'nowrap'],
  ['.vq-content', 'max-width', '820px'],
  ['.vq-content', 'width', '820px'],
  ['.vq-content', 'padding', '32px 40px'],
  ['.vq-content h1', 'border-bottom', (t) => `1px solid ${t.border}`],
  ['.vq-content h1', 'padding-bottom', '8px'],
  ['.vq-content h2', 'border-bottom-color', (t) => t.border],
  ['.vq-content h2[id]', 'scroll-margin-top', '64px'],
  ['.vq-content p > a[href^="https"]', 'color', (t) => t.accent],
  ['.vq-content p > code', 'background-color', (t) => t.codeBg],
  ['.vq-content p > code', 'border-radius', '4px'],
  ['.vq-content p > code', 'padding', '2px 5px'],
  ['.vq-content p > code', 'font-size', '13.5px'],
  ['.vq-content blockquote', 'border-left', (t) => `4px solid ${t.accent}`],
  ['.vq-content blockquote', 'background-color', (t) => t.bgSoft],
  ['.vq-content blockquote', 'color', (t) => t.fgSoft],
  ['.vq-content blockquote', 'margin', '0px'],
  ['.vq-content hr', 'border-top', (t) => `2px solid ${t.border}`],
  ['.vq-content .code-block', 'border', (t) => `1px solid ${t.border}`],
  ['.vq-content .code-block', 'border-radius', '8px'],
  ['.vq-content .code-block', 'margin-top', '12px'],
  ['.vq-content .code-header', 'background-color', (t) => t.bgSoft],
  ['.vq-content .code-header', 'font-size', '12px'],
  ['.vq-content .code-header', 'justify-content', 'space-between'],
  ['.vq-content .code-block pre', 'background-color', (t) => t.codeBg],
  ['.vq-content .code-block pre', 'overflow-x', 'auto'],
  ['.vq-content .code-block code', 'font-size', '13px'],
  ['.vq-content .code-block code', 'line-height', '19.5px'],
  ['.vq-content .code-block code', 'color', (t) => t.codeText],
  ['.vq-content .code-block code', 'background-color', TRANSPARENT],
  ['.vq-content .code-block .hljs-keyword', 'color', '#d73a49'],
  ['.vq-content .code-block .hljs-comment', 'color', '#6a737d'],
  ['.vq-content .callout-note', 'border-left', `4px solid ${KIND.note}`],
  ['.vq-content .callout-tip', 'border-left-color', KIND.tip],
  ['.vq-content .callout-warning', 'border-left-color', KIND.warning],
  ['.vq-content .callout-caution', 'border-left-color', KIND.caution],
  ['.vq-content .callout-important', 'border-left-color', KIND.important],
  ['.vq-content .callout-oddity', 'border-left-color', KIND.note],
  ['.vq-content .callout', 'background-color', (t) => t.bgSoft],
  ['.vq-content .callout', 'border-radius', '0px 8px 8px 0px'],
  ['.vq-content .callout', 'padding', '10px 16px'],
  ['.vq-content .callout-title', 'font-weight', '700'],
  ['.vq-content .callout-title', 'margin-bottom', '4px'],
  ['.vq-content .math-block', 'text-align', 'center'],
  ['.vq-content .math-block', 'margin', '16px 0px'],
  ['.vq-content .math-block', 'overflow-x', 'auto'],
  ['.vq-content .math-error', 'color', KIND.caution],
  ['.vq-content .mermaid-block', 'background-color', (t) => t.bgSoft],
  ['.vq-content .mermaid-block', 'border-radius', '8px'],
  ['.vq-content .mermaid-block', 'padding', '16px'],
  ['.vq-content .mermaid-block', 'text-align', 'center'],
  ['.vq-content .mermaid-block', 'overflow-x', 'auto'],
  ['.vq-content .mermaid-error summary', 'color', KIND.warning],
  ['.vq-content .mermaid-error summary', 'cursor', 'pointer'],
  ['.vq-content .asset-placeholder', 'border', (t) => `1px dashed ${t.border}`],
  ['.vq-content .asset-placeholder', 'background-color', (t) => t.bgSoft],
  ['.vq-content .asset-placeholder', 'border-radius', '8px'],
  ['.vq-content .asset-placeholder', 'padding', '12px 16px'],
  ['.vq-content .asset-placeholder', 'font-size', '13px'],
  ['.vq-content .asset-placeholder', 'color', (t) => t.fgSoft],
  ['.vq-content .asset-placeholder', 'white-space', 'pre-wrap'],
  ['.vq-content .table-wrap', 'border', (t) => `1px solid ${t.border}`],
  ['.vq-content .table-wrap', 'border-radius', '8px'],
  ['.vq-content .table-wrap', 'overflow-x', 'auto'],
  ['.vq-content .table-wrap th', 'background-color', (t) => t.bgSoft],
  ['.vq-content .table-wrap th', 'font-weight', '700'],
  ['.vq-content .table-wrap th', 'white-space', 'nowrap'],
  ['.vq-content .table-wrap td', 'padding', '7px 13px'],
  ['.vq-content .table-wrap td', 'border-bottom-color', (t) => t.border],
  ['.vq-content .table-wrap tbody tr:nth-child(2)', 'background-color', '#7f89930f'],
  ['.vq-content .tbl-copy', 'opacity', '0'],
  ['.vq-content .tbl-copy', 'position', 'sticky'],
  ['.vq-content .footnotes', 'margin-top', '40px'],
  ['.vq-content .footnotes', 'border-top-color', (t) => t.border],
  ['.vq-content .footnotes', 'color', (t) => t.fgSoft],
  ['.vq-content .footnotes', 'font-size', '13.2px'],
  ['.vq-content .footnotes ol', 'padding-left', '18.48px'],
  ['.vq-content sup a', 'text-decoration-line', 'none'],
  ['.vq-content mark.hit', 'background-color', (t) => t.hitBg],
  ['.vq-content mark.hit', 'color', (t) => t.hitFg],
  ['.vq-content mark.hit', 'border-radius', '3px'],
  ['.vq-content mark.hit', 'padding', '0px 2px'],
  ['.vq-content .footnotes .sr-only', 'position', 'absolute'],
  ['.outline a.active', 'color', (t) => t.accent],
  ['.outline a.active', 'background-color', (t) => t.bg],
  ['.outline a.active', 'border-left', (t) => `2px solid ${t.accent}`],
  ['.outline a.active', 'font-weight', '700'],
  ['.to-top', 'position', 'fixed'],
  ['.to-top', 'width', '32px'],
  ['.to-top', 'height', '32px'],
  ['.to-top', 'border-radius', '50%'],
  ['.to-top', 'bottom', '46px'],
  ['.to-top', 'right', '14px'],
  ['.to-top', 'z-index', '60'],
  ['.to-top', 'background-color', (t) => t.accent],
  ['.to-top', 'color', '#ffffff'],
  ['.lightbox', 'position', 'fixed'],
  ['.lightbox', 'z-index', '999'],
  ['.lightbox', 'background-color', '#000000d1'],
  ['.lightbox', 'opacity', '1'],
  ['.lightbox', 'cursor', 'zoom-out'],
  ['.lightbox', 'animation-duration', '0.18s'],
  ['.lightbox img', 'max-width', '1177.6px'],
  ['.lightbox img', 'max-height', '704px'],
  ['.lightbox img', 'border-radius', '8px'],
  ['.lightbox-tip', 'font-size', '12px'],
  ['.lightbox-tip', 'margin-top', '14px'],
  ['.lightbox-tip', 'color', '#ffffffa6'],
  ['.vq-content img', 'max-width', '100%'],
  ['.vq-content img', 'border-radius', '6px'],
  ['.vq-content img', 'cursor', 'zoom-in'],
];

// Elements whose colours animate when the theme changes.
const THEMED = [
  'body',
  '.topbar',
  '.sidebar',
  '.statusbar',
  '.vq-content .code-block',
  '.vq-content .code-header',
  '.vq-content blockquote',
  '.vq-content table',
  '.vq-content th',
];

/** Reads every row in the page; colours are compared as RGBA, everything else as text. */
async function readRows(page, theme) {
  const wanted = ROWS.map(([selector, property, expected]) => ({
    selector,
    property,
    expected: typeof expected === 'function' ? expected(theme) : expected,
  }));
  const found = await page.evaluate((rows) => {
    return rows.map(({ selector, property }) => {
      const element = document.querySelector(selector);
      return element ? getComputedStyle(element).getPropertyValue(property) : null;
    });
  }, wanted);
  return wanted.map((row, index) => ({ ...row, actual: found[index] }));
}

function mismatches(rows) {
  return rows
    .filter(({ expected, actual }) => {
      if (actual === null) return true;
      const wantColour = colourOf(expected);
      return wantColour ? !sameColour(wantColour, actual) : !sameText(expected, actual);
    })
    .map(
      ({ selector, property, expected, actual }) =>
        `${selector} ${property}: ${actual} ≠ ${expected}`,
    );
}

function sameText(expected, actual) {
  // Colours embedded in shorthands ("1px solid #d8dee4") are compared as colours.
  const parts = expected.split(/(#[0-9a-f]{6,8})/i);
  let pattern = '';
  for (const part of parts) {
    pattern += colourOf(part) ? '(rgba?\\([^)]*\\))' : part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  }
  const match = new RegExp(`^${pattern}$`).exec(actual);
  if (!match) return false;
  const colours = parts.filter((part) => colourOf(part));
  return colours.every((colour, index) => sameColour(colourOf(colour), match[index + 1]));
}

function sameColour(expected, actual) {
  const got = colourOf(actual);
  return (
    got !== null &&
    expected.slice(0, 3).every((channel, index) => channel === got[index]) &&
    Math.abs(expected[3] - got[3]) < 0.01
  );
}

describe('page styles in Chromium', () => {
  let opened;
  let page;

  before(async () => {
    opened = await openBuiltPage();
    page = opened.page;
    await page.setViewportSize({ width: 1280, height: 800 });
    await showDocument(page, fixture, { query: 'findme' });
    // Scrolled to the end: the back-to-top button shows and the outline marks a heading.
    await page.evaluate(() => {
      const content = document.querySelector('.content');
      content.scrollTop = content.scrollHeight;
    });
    await page.waitForSelector('.to-top');
    await page.waitForSelector('.outline a.active');
  });

  after(async () => {
    await opened?.close();
  });

  test('every listed rule holds in the light and in the dark theme', async () => {
    // A browser page has no host to resolve an image with, so the lightbox the viewer opens
    // on a resolved image is laid over the page here as the viewer builds it.
    await page.evaluate(() => {
      const box = document.createElement('div');
      box.className = 'lightbox no-print';
      box.innerHTML = `<img alt="" src="${document.querySelector('.vq-content img').src}"><span class="lightbox-tip">tip</span>`;
      document.body.append(box);
    });
    const faults = [];
    for (const [name, theme, attribute] of [
      ['light', LIGHT, 'light'],
      ['dark', DARK, 'dark'],
      ['no attribute', LIGHT, null],
      ['unknown value', LIGHT, 'sepia'],
    ]) {
      await page.evaluate((value) => {
        if (value === null) document.documentElement.removeAttribute('data-theme');
        else document.documentElement.setAttribute('data-theme', value);
      }, attribute);
      await settle(page);
      for (const fault of mismatches(await readRows(page, theme))) faults.push(`${name}: ${fault}`);
    }
    await page.evaluate(() => document.querySelector('body > .lightbox').remove());
    assert.deepEqual(faults, []);
    assert.deepEqual(opened.errors, []);
  });

  test('themed elements animate their colours over 0.25 s', async () => {
    const transitions = await page.evaluate((selectors) => {
      return selectors.map((selector) => {
        const style = getComputedStyle(document.querySelector(selector));
        const properties = style.transitionProperty.split(', ');
        const durations = style.transitionDuration.split(', ');
        const colourDurations = ['background-color', 'color', 'border-color'].map(
          (property) => durations[properties.indexOf(property)] ?? 'missing',
        );
        return `${selector}: ${colourDurations.join(' ')}`;
      });
    }, THEMED);
    assert.deepEqual(
      transitions,
      THEMED.map((selector) => `${selector}: 0.25s 0.25s 0.25s`),
    );
  });

  test('a wide table scrolls inside its box; the copy button shows at the visible top right', async () => {
    const wide = page.locator('.vq-content .table-wrap').nth(1);
    await wide.scrollIntoViewIfNeeded();
    await wide.hover();
    await settle(page);
    const place = () =>
      wide.evaluate((box) => {
        const outer = box.getBoundingClientRect();
        const button = box.querySelector('.tbl-copy');
        const inner = button.getBoundingClientRect();
        return {
          scrolls: box.scrollWidth > box.clientWidth,
          tableFillsBox: box.querySelector('table').offsetWidth >= box.clientWidth,
          opacity: getComputedStyle(button).opacity,
          top: Math.round(inner.top - outer.top - box.clientTop),
          right: Math.round(outer.right - box.clientLeft - inner.right),
        };
      });
    const expected = { scrolls: true, tableFillsBox: true, opacity: '1', top: 6, right: 6 };
    assert.deepEqual(await place(), expected);
    await wide.evaluate((box) => {
      box.scrollLeft = box.scrollWidth;
    });
    await settle(page);
    assert.deepEqual(await place(), expected, 'after scrolling to the far end');

    const narrow = page.locator('.vq-content .table-wrap').first();
    const fills = await narrow.evaluate(
      (box) => box.querySelector('table').offsetWidth === box.clientWidth,
    );
    assert.equal(fills, true, 'a narrow table is as wide as its box');
    assert.equal(
      await narrow.evaluate((box) => getComputedStyle(box.querySelector('.tbl-copy')).opacity),
      '0',
      'the copy button of a box without the pointer stays invisible',
    );
  });

  test('under the pointer a link is underlined, a footnote reference is not', async () => {
    const underline = async (selector) => {
      const link = page.locator(selector).first();
      await link.scrollIntoViewIfNeeded();
      await link.hover();
      return link.evaluate((a) => getComputedStyle(a).textDecorationLine);
    };
    assert.equal(await underline('.vq-content p > a[href^="http"]'), 'underline');
    assert.equal(await underline('.vq-content sup a'), 'none');
  });

  test('the font scale moves relative sizes and leaves the fixed ones', async () => {
    const sizes = () =>
      page.evaluate(() => {
        const size = (selector) =>
          Number.parseFloat(getComputedStyle(document.querySelector(selector)).fontSize);
        return {
          article: size('.vq-content'),
          paragraph: size('.vq-content p'),
          heading: size('.vq-content h1'),
          inlineCode: size('.vq-content p > code'),
          footnotes: size('.vq-content .footnotes'),
          table: size('.vq-content td'),
          blockCode: size('.vq-content .code-block code'),
          codeHeader: size('.vq-content .code-header'),
          placeholder: size('.vq-content .asset-placeholder'),
          sidebar: size('.sidebar'),
        };
      });
    const base = await sizes();
    await page.keyboard.press('+');
    await page.keyboard.press('+');
    const scaled = await sizes();
    await page.keyboard.press('0');
    const ratio = (key) => Math.round((scaled[key] / base[key]) * 100) / 100;
    assert.deepEqual(Object.fromEntries(Object.keys(base).map((key) => [key, ratio(key)])), {
      article: 1.2,
      paragraph: 1.2,
      heading: 1.2,
      inlineCode: 1.2,
      footnotes: 1.2,
      table: 1.2,
      blockCode: 1,
      codeHeader: 1,
      placeholder: 1,
      sidebar: 1,
    });
    assert.deepEqual(
      [base.inlineCode / base.article, base.footnotes / base.article].map((x) => x.toFixed(2)),
      ['0.90', '0.88'],
    );
  });

  test('a narrow window wraps only the top bar', async () => {
    const measure = () =>
      page.evaluate(() => {
        // From the top: hidden parts far down the article must not stretch the page.
        document.querySelector('.content').scrollTop = 0;
        const height = (selector) => document.querySelector(selector).offsetHeight;
        return {
          topbar: height('.topbar'),
          statusbar: height('.statusbar'),
          sidebar: document.querySelector('.sidebar').offsetWidth,
          padding: getComputedStyle(document.querySelector('.vq-content')).paddingLeft,
          pageScrollsSideways: document.documentElement.scrollWidth > innerWidth,
          pageScrollsDown: document.documentElement.scrollHeight > innerHeight,
        };
      });
    const wide = await measure();
    await page.setViewportSize({ width: 560, height: 800 });
    const narrow = await measure();
    await page.setViewportSize({ width: 1280, height: 800 });
    assert.ok(narrow.topbar > wide.topbar, `top bar ${narrow.topbar} px, was ${wide.topbar} px`);
    assert.deepEqual({ ...narrow, topbar: 0 }, { ...wide, topbar: 0 });
    assert.deepEqual(
      [wide.pageScrollsSideways, wide.pageScrollsDown],
      [false, false],
      'only the content area scrolls, never the page',
    );
  });

  test('the home screen: card, glows per theme, drop zone, buttons and key caps', async () => {
    await page.locator('.topbar button.ghost').click();
    await page.waitForSelector('.home');
    const read = () =>
      page.evaluate(() => {
        const style = (selector) => getComputedStyle(document.querySelector(selector));
        const home = style('.home');
        return {
          glows: home.backgroundImage.match(/rgba?\([^)]*\)/g).filter((c) => !/, 0\)$/.test(c)),
          layers: home.backgroundImage.match(/radial-gradient\([^,]*/g),
          background: home.backgroundColor,
          fade: home.transitionDuration,
          card: style('.home-card').maxWidth,
          logo: style('.logo').fontSize,
          title: style('.home-card h1').fontSize,
          dropzone: `${style('.dropzone').borderStyle} ${style('.dropzone').borderRadius}`,
          action: `${style('.home-actions button').fontSize} ${style('.home-actions button').padding}`,
          key: style('.kbd-hints kbd').fontSize,
        };
      });
    const fixed = {
      layers: [
        'radial-gradient(1000px 500px at 15% -10%',
        'radial-gradient(900px 500px at 90% 110%',
      ],
      fade: '0.25s, 0.25s, 0.25s',
      card: '620px',
      logo: '64px',
      title: '40px',
      dropzone: 'dashed 14px',
      action: '16px 10px 24px',
      key: '11px',
    };
    for (const [attribute, background, glows] of [
      ['light', '#ffffff', ['#0969da1a', '#8250df1a']],
      ['dark', '#0d1117', ['#58a6ff1f', '#a371f71f']],
    ]) {
      await page.evaluate(
        (value) => document.documentElement.setAttribute('data-theme', value),
        attribute,
      );
      await settle(page);
      const found = await read();
      assert.deepEqual(
        { ...found, glows: [], background: '' },
        { ...fixed, glows: [], background: '' },
      );
      assert.ok(
        sameColour(colourOf(background), found.background),
        `${attribute}: ${found.background}`,
      );
      assert.equal(found.glows.length, 2, found.glows.join());
      glows.forEach((glow, index) =>
        assert.ok(
          sameColour(colourOf(glow), found.glows[index]),
          `${attribute}: ${found.glows[index]}`,
        ),
      );
    }
  });
});
