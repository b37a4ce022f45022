// The viewer page in Chromium without the desktop shell: home and paste screens, the document
// view's structure, and what happens to everything that needs the host.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openViewer, showMarkdown, textOf } from '../../testkit/browser/viewerSupport.mjs';
import { waitFor } from '../../testkit/waitFor.mjs';

test('home screen: structure, fixed texts and localised hints', async () => {
  const viewer = await openViewer({ storage: { 'skvo-lang': 'de' } });
  const { page } = viewer;
  try {
    const home = await page.evaluate(() => {
      const card = document.querySelector('.home > .home-card');
      return {
        children: [...card.children].map((el) => `${el.tagName.toLowerCase()}.${el.className}`),
        logo: card.querySelector('.logo').textContent,
        h1: card.querySelector('h1').textContent,
        subtitle: card.querySelector('p.subtitle').textContent,
        hint: card.querySelector('.dropzone p.drop-hint').textContent,
        or: [...card.querySelector('.drop-or').childNodes].map(
          (n) => n.nodeName + ':' + n.textContent,
        ),
        buttons: [...card.querySelectorAll('.home-actions button')].map((b) => [
          b.className,
          b.textContent,
        ]),
        hints: [...card.querySelectorAll('.kbd-hints > span')].map((s) => ({
          keys: [...s.querySelectorAll('kbd')].map((k) => k.textContent),
          text: s.textContent,
        })),
        recent: card.querySelector('.recent') !== null,
        title: document.title,
        theme: document.documentElement.dataset.theme,
        lang: window.__SKVO_LANG__,
        stored: ['vq-theme', 'vq-font-scale', 'skvo-lang'].map((key) => localStorage.getItem(key)),
      };
    });
    assert.deepEqual(home, {
      children: ['div.logo', 'h1.', 'p.subtitle', 'div.dropzone', 'div.kbd-hints'],
      logo: '📄',
      h1: 'SKVO',
      subtitle: '像打开 PDF 一样打开 Markdown',
      hint: '把 .md 文件拖到窗口任意位置',
      or: ['SPAN:', '#text:或', 'SPAN:'],
      buttons: [
        ['primary', 'Open'],
        ['', 'Paste Markdown'],
      ],
      hints: [
        { keys: ['Ctrl+F'], text: 'Ctrl+F Suche' },
        { keys: ['T'], text: 'T Design' },
        { keys: ['S'], text: 'S Ansicht' },
        { keys: ['+', '−'], text: '+− Schriftgröße' },
        { keys: ['W'], text: 'W Schließen' },
      ],
      recent: false,
      title: 'SKVO',
      theme: 'light',
      lang: 'de',
      stored: ['light', '1', 'de'],
    });
    // W on the home screen does nothing.
    await page.keyboard.press('w');
    assert.equal(await page.locator('.home .logo').count(), 1);
  } finally {
    await viewer.close();
  }
});

test('the warm-up after start leaves the home screen as it was, and a document then shows', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    const body = () => page.evaluate(() => document.body.innerHTML);
    const before = await body();
    await page.waitForFunction(() => performance.getEntriesByName('skvo:warmed-up').length > 0);
    assert.equal(await body(), before, 'nothing of the sample is left in the page');
    await showMarkdown(page, '# Shown\n\n$x^2$ and `code`\n');
    const shown = await page.evaluate(() => ({
      contents: document.querySelectorAll('.vq-content').length,
      heading: document.querySelector('article.vq-content h1')?.textContent,
      formulas: document.querySelectorAll('article.vq-content .katex').length,
    }));
    assert.deepEqual(shown, { contents: 1, heading: 'Shown', formulas: 1 });
  } finally {
    await viewer.close();
  }
});

test('outside the shell: Open explains itself, the recent list stays, nothing is requested', async () => {
  const viewer = await openViewer({
    storage: { 'vq-recent': JSON.stringify(['/docs/a.md', 'C:\\notes\\b.md']) },
  });
  const { page, dialogs } = viewer;
  try {
    assert.equal(await page.evaluate(() => '__SKVO_IPC__' in window), false);
    const items = await page.$$eval('.recent .recent-item', (rows) =>
      rows.map((row) => [...row.children].map((el) => `${el.className}:${el.textContent}`)),
    );
    assert.deepEqual(items, [
      ['link:a.md', 'path:/docs/a.md', 'ghost:Remove'],
      ['link:b.md', 'path:C:\\notes\\b.md', 'ghost:Remove'],
    ]);
    assert.equal(await textOf(page, '.recent h3'), 'Recent files');

    await page.click('.home-actions button.primary');
    await page.click('.recent-item button.link');
    await waitFor(() => dialogs.length > 0, { what: 'the explanation' });
    assert.deepEqual(dialogs, [
      { type: 'alert', message: '网页预览模式请使用「Paste Markdown」；桌面版支持Open。' },
    ]);
    // The failed open changed nothing: still home, the list as it was.
    assert.equal(await page.locator('.recent-item').count(), 2);

    await page.click('.recent-item button.ghost');
    assert.deepEqual(await page.$$eval('.recent-item .path', (p) => p.map((x) => x.textContent)), [
      'C:\\notes\\b.md',
    ]);
    assert.equal(
      await page.evaluate(() => localStorage.getItem('vq-recent')),
      '["C:\\\\notes\\\\b.md"]',
    );
    assert.deepEqual(viewer.blocked, []);
  } finally {
    await viewer.close();
  }
});

test('a damaged stored recent list starts the page all the same', async () => {
  const viewer = await openViewer({ storage: { 'vq-recent': '{"not": "a list"' } });
  try {
    assert.equal(await viewer.page.locator('.home .logo').count(), 1);
    assert.equal(await viewer.page.locator('.recent').count(), 0);
    assert.deepEqual(viewer.errors, []);
  } finally {
    await viewer.close();
  }
});

test('paste flow: typing keeps the paste screen, Preview shows the text, Cancel and W go home', async () => {
  const viewer = await openViewer();
  const { page } = viewer;
  try {
    await page.click('text=Paste Markdown');
    const paste = await page.evaluate(() => {
      const area = document.querySelector('.home .home-card textarea.paste-area');
      return {
        h1: document.querySelector('.home-card h1').textContent,
        rows: area.rows,
        placeholder: area.placeholder,
        buttons: [...document.querySelectorAll('.home-actions button')].map((b) => [
          b.className,
          b.textContent,
        ]),
      };
    });
    assert.deepEqual(paste, {
      h1: '📋 Paste Markdown',
      rows: 14,
      placeholder: '把 Markdown 粘贴到这里…',
      buttons: [
        ['primary', 'Preview'],
        ['ghost', 'Cancel'],
      ],
    });

    // Keys typed into the text area are text, W included.
    await page.fill('textarea.paste-area', '');
    await page.type('textarea.paste-area', '# Wide title\n\nSome *text* with T and S.');
    assert.equal(await page.locator('textarea.paste-area').count(), 1);
    await page.click('text=Preview');
    await page.waitForSelector('article.vq-content h1');
    assert.equal(await textOf(page, 'article h1'), 'Wide title');
    assert.equal(await textOf(page, '.topbar .title b'), 'Pasted Markdown (unsaved)');
    assert.match(await textOf(page, '.statusbar span'), /^渲染完成 \d+ms · 8 字$/);
    assert.equal(await page.title(), 'SKVO');

    await page.keyboard.press('w');
    await page.waitForSelector('.home .logo');

    // Cancel, and W with the focus outside the text area, both return home.
    await page.click('text=Paste Markdown');
    await page.click('text=Cancel');
    await page.waitForSelector('.home .logo');
    await page.click('text=Paste Markdown');
    await page.locator('textarea.paste-area').evaluate((area) => area.blur());
    await page.keyboard.press('W');
    await page.waitForSelector('.home .logo');

    // An empty Preview shows an empty document view.
    await page.click('text=Paste Markdown');
    await page.click('text=Preview');
    await page.waitForSelector('.app');
    assert.equal(await textOf(page, '.topbar .title b'), 'Pasted Markdown (unsaved)');
    assert.equal(await page.locator('article.vq-content').innerHTML(), '');
    assert.deepEqual(viewer.errors, []);
  } finally {
    await viewer.close();
  }
});

test('document view: top bar, sidebar and status bar in order', async () => {
  const viewer = await openViewer({ storage: { 'skvo-lang': 'en', 'vq-theme': 'dark' } });
  const { page } = viewer;
  try {
    await showMarkdown(
      page,
      '---\ntitle: Notes\ntags: [a, b]\n---\n# One\n\n## Two\n\n#### Four\n\n```\nopen fence',
    );
    const view = await page.evaluate(() => {
      const names = (parent) =>
        [...parent.children].map((el) => `${el.tagName.toLowerCase()}.${el.className}`);
      const actions = document.querySelector('.topbar .actions');
      return {
        app: names(document.querySelector('.app')),
        topbar: names(document.querySelector('header.topbar')),
        title: [...document.querySelector('.topbar .title').children].map(
          (el) => `${el.className}:${el.textContent}`,
        ),
        // The controls, through the groups that keep them together when the bar wraps.
        actions: [...actions.children]
          .flatMap((el) => (el.classList.contains('group') ? [...el.children] : [el]))
          .map((el) => [el.tagName.toLowerCase(), el.className, el.title, el.textContent]),
        viewOptions: [...actions.querySelectorAll('select')[0].options].map(
          (o) => `${o.value}:${o.text}`,
        ),
        langOptions: [...actions.querySelector('select.lang').options].map(
          (o) => `${o.value}:${o.text}`,
        ),
        body: document.querySelector('.app > .body').className,
        sidebar: names(document.querySelector('aside.sidebar')),
        outline: [...document.querySelectorAll('nav.outline a')].map((a) => [
          a.className,
          a.getAttribute('href'),
          a.textContent,
        ]),
        diags: [...document.querySelectorAll('ul.diags li')].map((li) => li.className),
        status: [...document.querySelector('footer.statusbar').children].map(
          (el) => `${el.className}|${el.textContent.replace(/\d+ms · \d+/, 'N')}`,
        ),
      };
    });
    assert.deepEqual(view.app, [
      'header.topbar no-print',
      'div.body mode-rendered',
      'footer.statusbar no-print',
    ]);
    assert.deepEqual(view.topbar, ['div.progress no-print', 'div.title', 'div.actions']);
    assert.deepEqual(view.title, [':Pasted Markdown (unsaved)']);
    assert.deepEqual(view.actions, [
      ['input', 'search', '', ''],
      ['span', 'hit-slot', '', ''],
      ['select', '', 'View (S)', 'ReadSourceSplit'],
      ['span', 'vsep', '', ''],
      ['button', 'icon', 'Copy rich text (paste into Word)', '📋'],
      ['button', 'icon', 'Export HTML', '🌐'],
      ['button', 'icon', 'Export Word (.docx)', '📄'],
      ['button', 'icon', 'Export PDF', '🖨️'],
      ['span', 'vsep', '', ''],
      ['button', 'icon', 'Smaller font', 'A−'],
      ['button', 'icon', 'Bigger font', 'A＋'],
      ['button', 'icon', 'Theme', '☀️'],
      [
        'select',
        'lang',
        'Interface language',
        '中文English日本語한국어DeutschEspañolFrançaisРусский',
      ],
      ['label', 'chk', 'Allow remote images (may leak your IP)', 'Remote images'],
      ['button', 'ghost', '', 'Close'],
    ]);
    assert.deepEqual(view.viewOptions, ['rendered:Read', 'source:Source', 'split:Split']);
    assert.deepEqual(view.langOptions, [
      'zh:中文',
      'en:English',
      'ja:日本語',
      'ko:한국어',
      'de:Deutsch',
      'es:Español',
      'fr:Français',
      'ru:Русский',
    ]);
    assert.equal(view.body, 'body mode-rendered');
    assert.deepEqual(view.sidebar, ['h3.', 'nav.outline', 'h3.', 'h3.', 'ul.diags']);
    assert.deepEqual(view.outline, [
      ['lv-1', '#one', 'One'],
      ['lv-2', '#two', 'Two'],
      ['lv-4', '#four', 'Four'],
    ]);
    assert.ok(view.diags.includes('warn'));
    // No size fields for pasted text (the repeated size display is left out by design).
    assert.deepEqual(view.status, [
      '|渲染完成 N 字',
      '|📖 0%',
      'badge warn|Hints',
      'spacer|',
      '|SKVO 0.1 · Skrivo Viewer Kit · 本地渲染 · 默认阻止脚本与远程资源',
    ]);

    // The front matter folds open as JSON.
    const fmHeading = page.locator('aside h3', { hasText: 'Front Matter' });
    assert.equal(await fmHeading.textContent(), 'Front Matter ▸');
    await fmHeading.click();
    assert.equal(await fmHeading.textContent(), 'Front Matter ▾');
    assert.equal(
      await textOf(page, 'pre.fm'),
      JSON.stringify({ title: 'Notes', tags: ['a', 'b'] }, null, 2),
    );

    // Language and theme apply at once and are remembered.
    await page.selectOption('select.lang', 'ja');
    assert.equal(await page.locator('.topbar .ghost').textContent(), '閉じる');
    assert.equal(
      await page.evaluate(() => [window.__SKVO_LANG__, localStorage.getItem('skvo-lang')].join()),
      'ja,ja',
    );
    await page.click('button[title="テーマ"]');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'light');
    assert.equal(await page.locator('button[title="テーマ"]').textContent(), '🌙');
    assert.deepEqual(viewer.errors, []);
  } finally {
    await viewer.close();
  }
});
