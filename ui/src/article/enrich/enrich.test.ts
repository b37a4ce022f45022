import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderMarkdown } from '../../render/index';
import { forgetDrawnDiagrams } from './diagrams';
import { enrichDocument, tableToTsv, type EnrichContext } from './index';
import { fakeMermaid, installFakeHost, PIXEL, type FakeHost } from '../../testSupport/testBridge';

const mermaid = vi.hoisted(() => ({ current: undefined as unknown, loads: 0 }));
vi.mock('./mermaidLoader', () => ({
  loadMermaid: async () => {
    mermaid.loads++;
    if (!mermaid.current) throw new Error('chunk failed to load');
    return mermaid.current;
  },
}));

const LIGHT: EnrichContext = { theme: 'light', language: 'en', allowRemoteImages: false };

async function article(markdown: string): Promise<HTMLElement> {
  const container = document.createElement('article');
  container.className = 'vq-content';
  container.innerHTML = (await renderMarkdown(markdown)).html;
  document.body.append(container);
  return container;
}

let host: FakeHost;
let drawing: ReturnType<typeof fakeMermaid>;

beforeEach(() => {
  host = installFakeHost({ 'pic.png': PIXEL, 'my%20pic.png': PIXEL });
  drawing = fakeMermaid();
  mermaid.current = drawing;
  mermaid.loads = 0;
  forgetDrawnDiagrams();
});

afterEach(() => {
  host.remove();
  document.body.replaceChildren();
  vi.useRealTimers();
});

describe('tableToTsv', () => {
  it.each([
    ['| h1 | h2 |\n|---|---|\n| a | b |\n| c | d |', 'h1\th2\na\tb\nc\td'],
    ['| x |\n|---|\n| one<br>two |', 'x\none two'],
    ['| a |  |\n|---|---|\n|  | d |', 'a\t\n\td'],
  ])('%j copies as %j', async (markdown, tsv) => {
    const container = await article(markdown);
    expect(tableToTsv(container.querySelector('table')!)).toBe(tsv);
  });

  it('replaces tabs and line breaks inside a cell by spaces, then trims', () => {
    const table = document.createElement('table');
    table.innerHTML = '<tr><th>\ta\tb\r\n</th><td>c\nd </td></tr><tr><td>e</td></tr>';
    expect(tableToTsv(table)).toBe('a b\tc d\ne');
  });
});

describe('images', () => {
  const images = '![a](pic.png) ![b](https://example.com/x.png) ![c](data:image/png;base64,AA==)';

  it('resolves local images through the host, once each across two runs', async () => {
    const container = await article(`${images} ![d](missing.png)`);
    const opened: string[] = [];
    const context = { ...LIGHT, openLightbox: (src: string) => opened.push(src) };
    await enrichDocument(container, '/docs/a.md', context);
    await enrichDocument(container, '/docs/a.md', context);
    expect(host.calls).toEqual([
      { mdPath: '/docs/a.md', relPath: 'pic.png' },
      { mdPath: '/docs/a.md', relPath: 'missing.png' },
    ]);
    const [local, inline] = container.querySelectorAll('img');
    expect(local.getAttribute('src')).toBe(PIXEL);
    expect(local.loading).toBe('lazy');
    expect(inline.getAttribute('src')).toBe('data:image/png;base64,AA==');
    local.click();
    inline.click();
    expect(opened).toEqual([PIXEL]);
    const boxes = [...container.querySelectorAll('.asset-placeholder')].map((b) => b.textContent);
    expect(boxes).toEqual([
      '🔒 b',
      '🖼️ Image missing: missing.png\nTry putting images next to the document',
    ]);
  });

  const BLOCKED = '🔒 Remote images blocked by default (anti-tracking). Allow in settings.';
  it.each([
    [
      'alone in its paragraph',
      '![Logo](https://x.test/logo.png)',
      'block',
      BLOCKED + '\nhttps://x.test/logo.png',
    ],
    [
      'alone in a centred HTML paragraph',
      '<p align="center">\n  <img src="https://x.test/a.png" alt="Logo">\n</p>',
      'block',
      BLOCKED + '\nhttps://x.test/a.png',
    ],
    [
      'a badge in a row',
      '[![npm](https://x.test/npm.svg)](https://n.test) [![CI](https://x.test/ci.svg)](https://c.test)',
      'inline',
      '🔒 npm',
    ],
    ['beside text', 'Made by ![me](https://x.test/me.png) and others', 'inline', '🔒 me'],
    [
      'alone inside a link',
      '[![Sponsor](https://x.test/s.png)](https://s.test)',
      'inline',
      '🔒 Sponsor',
    ],
    [
      'in a table cell, named by its file',
      '| who |\n|---|\n| ![](https://x.test/u/avatar%201.png?s=75) |',
      'inline',
      '🔒 avatar 1.png',
    ],
    ['in a heading, no alt and no path', '# ![](https://x.test/) Title', 'inline', '🔒 x.test'],
  ])('a remote picture %s: %j gets the %s box', async (_, markdown, kind, text) => {
    const container = await article(markdown);
    await enrichDocument(container, '/docs/a.md', LIGHT);
    const box = container.querySelector('.asset-placeholder') as HTMLElement;
    expect(box.classList.contains('asset-inline')).toBe(kind === 'inline');
    expect(box.textContent).toBe(text);
    if (kind === 'inline') {
      expect(box.title.startsWith(`${BLOCKED}\nhttps://x.test/`)).toBe(true);
      expect(box.getAttribute('aria-label')).toBe(box.title);
      expect(box.getAttribute('role')).toBe('img');
    }
  });

  it('leaves remote images to load when allowed, without a lightbox', async () => {
    const container = await article(images);
    const opened: string[] = [];
    await enrichDocument(container, '/docs/a.md', {
      ...LIGHT,
      allowRemoteImages: true,
      openLightbox: (src) => opened.push(src),
    });
    const remote = container.querySelector('img[alt="b"]') as HTMLImageElement;
    expect(remote.getAttribute('src')).toBe('https://example.com/x.png');
    remote.click();
    expect(opened).toEqual([]);
  });

  it('passes the source as the parser left it; pasted text has no folder to read from', async () => {
    const container = await article('![x](<my pic.png>) ![y](pic.png)');
    await enrichDocument(container, '/docs/a.md', LIGHT);
    expect(host.calls.map((call) => call.relPath)).toEqual(['my%20pic.png', 'pic.png']);

    const pasted = await article('![y](pic.png)');
    await enrichDocument(pasted, '', { ...LIGHT, language: 'de' });
    expect(pasted.querySelector('.asset-placeholder')?.textContent).toBe(
      '🖼️ Bild fehlt: pic.png\nBilder neben das Dokument legen',
    );
  });

  it('places an address as text, never as markup', async () => {
    const container = document.createElement('div');
    container.innerHTML = '<img src="https://x.test/&lt;b&gt;a&lt;/b&gt;">';
    await enrichDocument(container, '', LIGHT);
    expect(container.querySelector('b')).toBeNull();
    expect(container.textContent).toContain('https://x.test/<b>a</b>');
  });

  it('shows the missing-image box outside the desktop window', async () => {
    host.remove();
    const container = await article('![y](pic.png)');
    await enrichDocument(container, '/docs/a.md', LIGHT);
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('.asset-placeholder')).not.toBeNull();
  });
});

describe('diagrams', () => {
  const two = '```mermaid\ngraph TD\nA-->B\n```\n\n```mermaid\nfail <x> & y\n```\n';

  it('draws each diagram in the page theme and shows a failure with its source', async () => {
    const container = await article(two);
    await enrichDocument(container, '', { ...LIGHT, theme: 'dark' });
    const [good, bad] = container.querySelectorAll('.mermaid-block');
    expect(good.getAttribute('data-mermaid')).toBe('0');
    const svg = good.querySelector(':scope > .mermaid-svg > svg')!;
    expect(svg.id).toMatch(/^mmd-\d+-0$/);
    expect(svg.getAttribute('data-theme')).toBe('dark');
    expect(bad.innerHTML).toBe(
      '<details class="mermaid-error"><summary>⚠️ 图表渲染失败（点击查看源码）</summary>' +
        '<pre>fail &lt;x&gt; &amp; y</pre></details>',
    );
    expect(bad.querySelector('pre')!.textContent).toBe('fail <x> & y');
    expect((bad.querySelector('details') as HTMLDetailsElement).open).toBe(false);
  });

  it('keeps the loading text for an empty diagram', async () => {
    const container = await article('```mermaid\n```\n');
    await enrichDocument(container, '', LIGHT);
    expect(container.querySelector('.mermaid-loading')?.textContent).toBe('图表渲染中…');
    expect(mermaid.loads).toBe(0);
  });

  it('tries a failed load again for the next diagram', async () => {
    const container = await article(
      '```mermaid\ngraph TD\nA\n```\n\n```mermaid\ngraph TD\nB\n```\n',
    );
    mermaid.current = undefined;
    const done = enrichDocument(container, '', LIGHT);
    // The first load was asked for before the run's first wait, and failed.
    expect(mermaid.loads).toBe(1);
    mermaid.current = drawing;
    await done;
    expect(mermaid.loads).toBe(2);
    const blocks = container.querySelectorAll('.mermaid-block');
    expect(blocks[0].querySelector('.mermaid-error')).not.toBeNull();
    expect(blocks[1].querySelector('.mermaid-svg')).not.toBeNull();
  });

  it('reuses a drawing of the same source, theme and switch, and redraws for another', async () => {
    const markdown = '```mermaid\ngraph TD\nA-->B\n```\n\n```mermaid\ngraph TD\nA-->B\n```\n';
    await enrichDocument(await article(markdown), '', LIGHT);
    expect(drawing.rendered).toEqual(['default:graph TD\nA-->B', 'default:graph TD\nA-->B']);
    await enrichDocument(await article(markdown), '', LIGHT);
    expect(drawing.rendered).toHaveLength(3);
    await enrichDocument(await article(markdown), '', { ...LIGHT, theme: 'dark' });
    expect(drawing.rendered.slice(3)).toEqual(['dark:graph TD\nA-->B', 'dark:graph TD\nA-->B']);
    await enrichDocument(await article(markdown), '', { ...LIGHT, allowRemoteImages: true });
    expect(drawing.rendered).toHaveLength(7);
  });
});

describe('buttons, tables and checkboxes', () => {
  const markdown =
    '```js\nconst a = 1;\n```\n\n| a | b |\n|---|---|\n| c | d |\n\n- [ ] task\n- [x] done\n\n' +
    '<input type="checkbox">';

  it('labels, wraps and disables in the page language, once over two runs', async () => {
    const container = await article(markdown);
    for (let run = 0; run < 2; run++) {
      await enrichDocument(container, '', { ...LIGHT, language: 'de' });
    }
    expect(container.querySelector('.code-copy')!.textContent).toBe('Kopieren');
    expect(container.querySelectorAll('.table-wrap')).toHaveLength(1);
    const wrap = container.querySelector('.table-wrap')!;
    expect([...wrap.children].map((child) => child.outerHTML.slice(0, 40))).toEqual([
      '<button class="tbl-copy no-print">Tabell',
      expect.stringMatching(/^<table>/),
    ]);
    const boxes = [...container.querySelectorAll<HTMLInputElement>('input[type=checkbox]')];
    expect(boxes.map((box) => box.disabled)).toEqual([true, true, true]);
  });

  it('copies code and tables as plain text, and each click brings its own label back', async () => {
    vi.useFakeTimers();
    const written: string[] = [];
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: (text: string) => (written.push(text), Promise.reject(new Error('no'))) },
    });
    try {
      const container = await article(markdown);
      await enrichDocument(container, '', LIGHT);
      const code = container.querySelector<HTMLElement>('.code-copy')!;
      const table = container.querySelector<HTMLElement>('.tbl-copy')!;
      code.click();
      expect(code.textContent).toBe('Copied ✓');
      vi.advanceTimersByTime(1000);
      code.click();
      vi.advanceTimersByTime(500);
      expect(code.textContent).toBe('Copy');
      table.click();
      expect(table.textContent).toBe('Copied ✓');
      vi.advanceTimersByTime(1500);
      expect(table.textContent).toBe('Copy table');
      expect(written).toEqual(['const a = 1;', 'const a = 1;', 'a\tb\nc\td']);
    } finally {
      delete (navigator as { clipboard?: unknown }).clipboard;
    }
  });
});
