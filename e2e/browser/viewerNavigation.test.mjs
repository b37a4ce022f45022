// Views, keys, scroll spy and link handling of the viewer page in Chromium.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  longDocument,
  openViewer,
  showMarkdown,
  textOf,
} from '../../testkit/browser/viewerSupport.mjs';
import { settledValue, waitFor } from '../../testkit/waitFor.mjs';

const state = (page) =>
  page.evaluate(() => ({
    body: document.querySelector('.app > .body')?.className ?? null,
    article: document.querySelector('article.vq-content h1')?.textContent ?? null,
    source: document.querySelector('pre.source') !== null,
    fontSize: document.querySelector('article.vq-content')?.style.fontSize ?? null,
    storedScale: localStorage.getItem('vq-font-scale'),
    theme: document.documentElement.dataset.theme,
    storedTheme: localStorage.getItem('vq-theme'),
    search: document.querySelector('input.search')?.value ?? null,
    home: document.querySelector('.home') !== null,
  }));

test('the S key cycles the views and the article comes back filled', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    await showMarkdown(page, '# Title\n\nBody text.');
    const views = async () => {
      const { body, article, source } = await state(page);
      return [body, article, source];
    };
    const seen = [];
    for (const expected of [
      ['body mode-source', null, true],
      ['body mode-split', 'Title', true],
      ['body mode-rendered', 'Title', false],
    ]) {
      await page.keyboard.press('s');
      seen.push(await settledValue(views, expected));
    }
    assert.deepEqual(seen, [
      ['body mode-source', null, true],
      ['body mode-split', 'Title', true],
      ['body mode-rendered', 'Title', false],
    ]);
    await page.selectOption('.actions select:not(.lang)', 'source');
    assert.equal((await state(page)).body, 'body mode-source');
    assert.equal(await textOf(page, 'pre.source'), '# Title\n\nBody text.');
  } finally {
    await viewer.close();
  }
});

test('keyboard table, and keys typed into the search field stay text', async () => {
  const viewer = await openViewer({ storage: { 'vq-theme': 'light' } });
  const { page } = viewer;
  try {
    await showMarkdown(page, '# Title\n\nBody text.');
    const steps = [
      ['+', '110%', '1.1'],
      ['=', '120%', '1.2'],
      ['-', '110%', '1.1'],
      ['0', '100%', '1'],
    ];
    for (const [key, fontSize, storedScale] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(
        await state(page).then((s) => [s.fontSize, s.storedScale]),
        [fontSize, storedScale],
        key,
      );
    }
    for (let i = 0; i < 9; i += 1) await page.keyboard.press('+');
    assert.equal((await state(page)).fontSize, '160%');
    await page.click('button[title="Smaller font"]');
    assert.equal((await state(page)).storedScale, '1.5');

    // A letter with Control, Alt or Command held is left alone; the bare key acts.
    await page.keyboard.press('t');
    assert.deepEqual(await state(page).then((s) => [s.theme, s.storedTheme]), ['dark', 'dark']);
    for (const chord of ['Control+t', 'Alt+t', 'Meta+t', 'Control+s', 'Alt+w']) {
      await page.keyboard.press(chord);
      const after = await state(page);
      assert.deepEqual(
        [after.theme, after.body, after.home],
        ['dark', 'body mode-rendered', false],
      );
    }
    await page.keyboard.press('t');
    assert.equal((await state(page)).theme, 'light');

    // Typed into the search field, the same keys are text and nothing else happens.
    await page.click('input.search');
    await page.keyboard.type('TSW+-0t');
    const typed = await state(page);
    assert.deepEqual(
      [typed.search, typed.body, typed.theme, typed.storedScale, typed.home],
      ['TSW+-0t', 'body mode-rendered', 'light', '1.5', false],
    );
    // The hit count shows for pasted text, always 0.
    assert.equal(await textOf(page, '.actions span.meta'), '0 hits');

    // Control-F from the search field selects its text; from the page it focuses the field.
    await page.keyboard.press('End');
    await page.keyboard.press('Control+f');
    assert.deepEqual(
      await page.evaluate(() => {
        const field = document.activeElement;
        return [field.className, field.selectionStart, field.selectionEnd];
      }),
      ['search', 0, 7],
    );
    await page.locator('input.search').fill('');
    await page.locator('article.vq-content').click();
    await page.keyboard.press('Control+F');
    assert.equal(await page.evaluate(() => document.activeElement.className), 'search');

    await page.locator('article.vq-content').click();
    await page.keyboard.press('W');
    await page.waitForSelector('.home .logo');
    assert.deepEqual(viewer.errors, []);
  } finally {
    await viewer.close();
  }
});

test('scroll spy, reading progress and back to top on a long document', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    await showMarkdown(page, longDocument(30));
    const area = page.locator('main.content');
    const spy = () =>
      page.evaluate(() => ({
        active: [...document.querySelectorAll('nav.outline a.active')].map((a) => a.textContent),
        bar: document.querySelector('.topbar .progress').style.width,
        status: document.querySelectorAll('.statusbar span')[1].textContent,
        toTop: document.querySelector('.to-top')?.title ?? null,
      }));

    assert.deepEqual(await spy(), { active: [], bar: '0%', status: '📖 0%', toTop: null });

    // Halfway down: progress 0.5, the heading nearest above the 80 px line is active.
    await area.evaluate((el) => el.scrollTo(0, (el.scrollHeight - el.clientHeight) / 2));
    // Within half a pixel of the middle: a scroll range of an odd number of pixels has none.
    await page.waitForFunction(
      () =>
        Math.abs(parseFloat(document.querySelector('.topbar .progress').style.width) - 50) < 0.01,
    );
    const half = await spy();
    half.bar = `${Math.round(parseFloat(half.bar))}%`;
    const expected = await page.evaluate(() => {
      const heads = [
        ...document.querySelectorAll('.vq-content h1, .vq-content h2, .vq-content h3'),
      ];
      const line = document.querySelector('main.content').getBoundingClientRect().top + 80;
      const above = heads.filter((h) => h.getBoundingClientRect().top <= line);
      return above[above.length - 1].textContent;
    });
    assert.deepEqual(half, { active: [expected], bar: '50%', status: '📖 50%', toTop: '回到顶部' });

    // An outline click scrolls its heading into view.
    await page.click('nav.outline a[href="#section-3"]');
    await page.waitForFunction(() => {
      const top = document.getElementById('section-3').getBoundingClientRect().top;
      const areaTop = document.querySelector('main.content').getBoundingClientRect().top;
      return Math.abs(top - areaTop) < 40;
    });
    assert.equal(page.url().includes('#'), false);
    // The heading scrolled to is the current one.
    await page.waitForFunction(
      () => document.querySelector('nav.outline a.active')?.textContent === 'Section 3',
    );

    await area.evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await page.waitForFunction(
      () => document.querySelector('.topbar .progress').style.width === '100%',
    );
    assert.equal(await textOf(page, '.to-top'), '↑');
    await page.click('.to-top');
    await page.waitForFunction(() => document.querySelector('main.content').scrollTop === 0);
    await page.waitForFunction(() => document.querySelector('.to-top') === null);
    // Back at the top the active entry keeps its last value; it is never cleared. The scroll
    // spy hears of the last scroll a frame or more after it.
    const active = async () => (await spy()).active;
    assert.deepEqual(await settledValue(active, ['Long document']), ['Long document']);
  } finally {
    await viewer.close();
  }
});

const LINKS = [
  '# Links',
  '',
  '[site](HTTPS://Example.ORG/some/page?q=1) [mail](mailto:someone@example.org)',
  '[jump](#far-away) [other](other.md)',
  '',
  ...Array.from({ length: 80 }, (_, i) => `Filler line ${i}.\n`),
  '## Far away',
  '',
  'The end.',
  ...Array.from({ length: 40 }, (_, i) => `Closing line ${i}.\n`),
].join('\n');

test('links: declined web links call nothing, accepted ones reach the host guard', async () => {
  const declined = await openViewer({ answerConfirm: false });
  try {
    await showMarkdown(declined.page, LINKS);
    const url = declined.page.url();
    await declined.page.click('article a:text("site")');
    await declined.page.click('article a:text("mail")');
    await waitFor(() => declined.dialogs.length >= 2, { what: 'both confirmations' });
    assert.deepEqual(declined.dialogs, [
      {
        type: 'confirm',
        message: '打开外部链接？\n目标域名：Example.ORG\nHTTPS://Example.ORG/some/page?q=1',
      },
      {
        type: 'confirm',
        message: '打开外部链接？\n目标域名：mailto:someone@example.org\nmailto:someone@example.org',
      },
    ]);
    assert.equal(declined.page.url(), url);
    assert.deepEqual(declined.blocked, []);
  } finally {
    await declined.close();
  }

  const accepted = await openViewer({ answerConfirm: true });
  try {
    await showMarkdown(accepted.page, LINKS);
    await accepted.page.click('article a:text("site")');
    await waitFor(() => accepted.dialogs.length >= 2, { what: "the host's refusal" });
    // Outside the shell the host call itself is refused, and the reader is told.
    assert.deepEqual(accepted.dialogs.map((d) => d.message).slice(1), ['Desktop only']);
    assert.deepEqual(accepted.blocked, []);
  } finally {
    await accepted.close();
  }
});

test('links: a fragment scrolls, a relative link explains itself, neither navigates', async () => {
  const viewer = await openViewer();
  const { page, dialogs } = viewer;
  try {
    await showMarkdown(page, LINKS);
    const url = page.url();
    await page.click('article a:text("jump")');
    await page.waitForFunction(() => {
      const top = document.getElementById('far-away').getBoundingClientRect().top;
      return top < 200 && document.querySelector('main.content').scrollTop > 0;
    });
    await page.locator('main.content').evaluate((el) => el.scrollTo(0, 0));
    await page.click('article a:text("other")');
    await waitFor(() => dialogs.length > 0, { what: 'the explanation' });
    assert.deepEqual(dialogs, [
      { type: 'alert', message: '相对链接（文件夹模式为 P1 功能）：\nother.md' },
    ]);
    assert.equal(page.url(), url);
  } finally {
    await viewer.close();
  }
});

// Every kind of link the web view would follow, each pointing back at the page itself.
const PIXEL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';
const OTHER_LINKS = [
  '# Other links',
  '',
  `<img id="map-own" src="${PIXEL}" usemap="#own" width="40" height="40"><map name="own"><area shape="default" href="/index.html"></map>`,
  '',
  `<img id="map-web" src="${PIXEL}" usemap="#web" width="40" height="40"><map name="web"><area shape="default" href="https://example.org/area"></map>`,
  '',
  '<svg width="120" height="30"><a href="https://example.org/svg"><text id="svg-href" x="5" y="20">svg link</text></a></svg>',
  '',
  '<svg width="120" height="30"><a xlink:href="/index.html"><text id="svg-xlink" x="5" y="20">svg xlink</text></a></svg>',
  '',
  '<math><mi id="math-href" href="https://example.org/math">m</mi></math>',
  '',
  '<a id="download" href="/index.html" download="page.html">download</a>',
  '',
].join('\n');

test('links: image map areas, SVG links and download links follow the rules of a link', async () => {
  const viewer = await openViewer({ answerConfirm: false });
  const { page, dialogs } = viewer;
  const downloads = [];
  page.on('download', (download) => downloads.push(download.suggestedFilename()));
  try {
    await showMarkdown(page, OTHER_LINKS);
    const url = page.url();
    const cases = [
      ['#map-own', { type: 'alert', message: '相对链接（文件夹模式为 P1 功能）：\n/index.html' }],
      [
        '#map-web',
        {
          type: 'confirm',
          message: '打开外部链接？\n目标域名：example.org\nhttps://example.org/area',
        },
      ],
      [
        '#svg-href',
        {
          type: 'confirm',
          message: '打开外部链接？\n目标域名：example.org\nhttps://example.org/svg',
        },
      ],
      ['#svg-xlink', { type: 'alert', message: '相对链接（文件夹模式为 P1 功能）：\n/index.html' }],
      [
        '#math-href',
        {
          type: 'confirm',
          message: '打开外部链接？\n目标域名：example.org\nhttps://example.org/math',
        },
      ],
      ['#download', { type: 'alert', message: '相对链接（文件夹模式为 P1 功能）：\n/index.html' }],
    ];
    for (const [selector, dialog] of cases) {
      dialogs.length = 0;
      await page.click(`article ${selector}`);
      await waitFor(() => dialogs.length > 0, { what: `the dialog of ${selector}` });
      assert.deepEqual(dialogs, [dialog], selector);
      assert.equal(page.url(), url, selector);
      assert.equal(await textOf(page, 'article.vq-content h1'), 'Other links', selector);
    }
    assert.equal(await page.$('article [download]'), null, 'the sanitiser drops download');
    assert.deepEqual(downloads, []);
    assert.deepEqual(viewer.blocked, []);
  } finally {
    await viewer.close();
  }
});
