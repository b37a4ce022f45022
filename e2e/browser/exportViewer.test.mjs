// The exports in Chromium through the real built viewer: its buttons, its status line and the
// files that reach the browser's downloads, read back with independent tools.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { inspectPdf, readDocxFile, richDocument, RED_PIXEL_PNG } from './exportChecks.mjs';
import { openViewer, showMarkdown, textOf } from '../../testkit/browser/viewerSupport.mjs';

let viewer;
let downloads;

before(async () => {
  viewer = await openViewer();
  downloads = await mkdtemp(join(tmpdir(), 'skvo-export-downloads-'));
});

after(async () => {
  await viewer?.close();
  await rm(downloads, { recursive: true, force: true });
});

/** Shows `markdown` and waits until every diagram is drawn. */
async function show(markdown) {
  await showMarkdown(viewer.page, markdown);
  await viewer.page.waitForFunction(
    () => document.querySelectorAll('.mermaid-block:not(:has(svg))').length === 0,
    null,
    { timeout: 30000 },
  );
}

/** Clicks an export button and answers the file it downloaded (saved under `downloads`). */
async function exportThrough(icon) {
  const { page } = viewer;
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 120000 }),
    page.locator('.actions button', { hasText: icon }).click(),
  ]);
  const file = join(downloads, download.suggestedFilename());
  await download.saveAs(file);
  await page.waitForFunction(() => !document.querySelector('button[aria-busy="true"]'));
  return { file, name: download.suggestedFilename() };
}

const status = () => textOf(viewer.page, '.statusbar span');

describe('HTML export and rich copy', () => {
  it('downloads the renderer output under the light theme, and it renders on its own', async () => {
    await show('# Title\n\n```mermaid\ngraph LR\n  A --> B\n```\n\nText.');
    const { file, name } = await exportThrough('🌐');
    assert.equal(name, 'document.html');
    assert.equal(await status(), 'Exported');
    const text = await readFile(file, 'utf8');
    assert.ok(
      text.startsWith(
        '<!doctype html><html><head><meta charset="utf-8"><title>document</title><style>',
      ),
    );
    assert.match(text, /<div class="mermaid-block" data-mermaid="0" data-src="graph LR/);
    assert.match(text, /mermaid-loading/);

    const fresh = await viewer.context.newPage();
    try {
      await fresh.setContent(text);
      assert.equal(await fresh.locator('article.vq-content h1').textContent(), 'Title');
      assert.equal(await fresh.locator('[data-theme]').count(), 0);
      const background = await fresh.evaluate(
        () => getComputedStyle(document.body).backgroundColor,
      );
      assert.equal(background, 'rgb(255, 255, 255)');
    } finally {
      await fresh.close();
    }
  });

  it('copies the article as HTML and the source as plain text in one item', async () => {
    const source = '# Copied\n\n| a | b |\n|---|---|\n| 1 | 2 |\n';
    await show(source);
    await viewer.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
      origin: viewer.origin,
    });
    await viewer.page.locator('.actions button', { hasText: '📋' }).click();
    await viewer.page.waitForFunction(() =>
      document.querySelector('.statusbar span')?.textContent?.startsWith('Rich text copied'),
    );
    const flavours = await viewer.page.evaluate(async () => {
      const [item] = await navigator.clipboard.read();
      const read = async (type) => (await item.getType(type)).text();
      return { types: item.types, html: await read('text/html'), text: await read('text/plain') };
    });
    assert.deepEqual([...flavours.types].sort(), ['text/html', 'text/plain']);
    assert.equal(flavours.text, source);
    assert.match(flavours.html, /<h1[^>]*>Copied<\/h1>/);
    assert.match(flavours.html, /table-wrap/);
  });
});

describe('PDF export', () => {
  it('writes A4 portrait pages, one JPEG each, none of them blank', async () => {
    await show(richDocument());
    const { file, name } = await exportThrough('🖨️');
    assert.equal(name, 'document.pdf');
    assert.equal(await status(), 'Exported');
    const pdf = await inspectPdf(file);
    // 794 × 1123 px at 0.75 pt per px: A4 portrait within half a point.
    assert.ok(
      Math.abs(pdf.width - 595.28) < 0.5 && Math.abs(pdf.height - 841.89) < 0.5,
      `${pdf.width} × ${pdf.height}`,
    );
    assert.ok(pdf.pages >= 3, `only ${pdf.pages} pages`);
    assert.deepEqual(
      pdf.images.map((image) => [image.page, image.encoding]),
      Array.from({ length: pdf.pages }, (_, i) => [i + 1, 'jpeg']),
    );
    for (const [page, ink] of pdf.inkPerPage.entries()) {
      // A blank page has no ink at all; a last page with one short line has very little.
      assert.ok(ink > 0.0003, `page ${page + 1} looks blank (${ink})`);
    }
    assert.deepEqual(await leftovers(), []);
  });

  /** Presses `icon` the moment the article is marked busy for `markdown`; answers the file. */
  async function exportWhileArriving(icon, markdown) {
    await show('# Before\n\nThe previous document.');
    const { page } = viewer;
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 120000 }),
      page.evaluate(
        ([buttonText, text]) => {
          const article = document.querySelector('article.vq-content');
          const button = [...document.querySelectorAll('button')].find(
            (candidate) => candidate.textContent === buttonText,
          );
          const observer = new MutationObserver(() => {
            if (article.getAttribute('aria-busy') !== 'true') return;
            observer.disconnect();
            button.click();
          });
          observer.observe(article, { attributes: true, attributeFilter: ['aria-busy'] });
          window.__skvoTestImport(text);
        },
        [icon, markdown],
      ),
    ]);
    const file = join(downloads, `arriving-${download.suggestedFilename()}`);
    await download.saveAs(file);
    return file;
  }

  it('pressed while a document arrives, the PDF shows that document once it is complete', async () => {
    const pdf = await inspectPdf(await exportWhileArriving('🖨️', richDocument()));
    assert.ok(pdf.pages >= 3, `only ${pdf.pages} pages`);
    for (const [index, ink] of pdf.inkPerPage.entries()) {
      assert.ok(ink > 0.0003, `page ${index + 1} looks blank (${ink})`);
    }
    assert.deepEqual(await leftovers(), []);
  });

  it('pressed while a document arrives, the HTML file holds that document', async () => {
    const html = await readFile(await exportWhileArriving('🌐', richDocument()), 'utf8');
    assert.match(html, /<h1[^>]*>Export sample<\/h1>/);
    assert.match(html, /item 70/);
    assert.doesNotMatch(html, /The previous document/);
  });

  it('gives a short document one page', async () => {
    await show('# Short\n\nOne paragraph.');
    const pdf = await inspectPdf((await exportThrough('🖨️')).file);
    assert.equal(pdf.pages, 1);
    assert.equal(pdf.images.length, 1);
  });
});

/** Off-screen measuring or capture containers still in the page. */
const leftovers = () =>
  viewer.page.evaluate(() =>
    Array.from(document.body.children)
      .filter((element) => element.style?.left === '-99999px')
      .map((element) => element.outerHTML.slice(0, 80)),
  );

describe('Word export', () => {
  it('maps the article to headings, formatted runs, tables, pictures of typed media', async () => {
    const images = await viewer.page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 1200;
      canvas.height = 900;
      const context = canvas.getContext('2d');
      context.fillStyle = '#2a6';
      context.fillRect(0, 0, 1200, 900);
      const svg =
        '<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">' +
        '<rect width="300" height="200" fill="#c33"/></svg>';
      return {
        jpeg: canvas.toDataURL('image/jpeg', 0.8),
        webp: canvas.toDataURL('image/webp', 0.8),
        svg: `data:image/svg+xml;base64,${btoa(svg)}`,
      };
    });
    const markdown =
      richDocument({ tableRows: 4 }) +
      `\n\n![png](${RED_PIXEL_PNG})\n\n![jpeg](${images.jpeg})\n\n` +
      `![webp](${images.webp})\n\n![svg](${images.svg})\n`;
    await show(markdown);
    const { file, name } = await exportThrough('📄');
    assert.equal(name, 'document.docx');
    assert.equal(await status(), 'Exported');
    const doc = await readDocxFile(file);
    const paragraphs = doc.body.filter((block) => block.kind === 'p');
    const styleOf = (text) => paragraphs.find((p) => p.text === text)?.style;
    assert.equal(styleOf('Export sample'), 'Heading 1');
    assert.equal(styleOf('A table'), 'Heading 2');

    const intro = paragraphs.find((p) => p.text.startsWith('Some '));
    assert.equal(
      intro.text,
      'Some bold, italic, struck and code text with a link and E=mc2 inline.',
    );
    const run = (text) => intro.runs.find((r) => r.text === text);
    assert.equal(run('bold').bold, true);
    assert.equal(run('italic').italic, true);
    assert.equal(run('struck').strike, true);
    assert.deepEqual([run('code').font, run('code').shading], ['Consolas', 'EFF1F3']);
    assert.deepEqual([run('link').color, run('link').underline], ['0969DA', true]);

    const tables = doc.body.filter((block) => block.kind === 'tbl');
    const data = tables.find((table) => table.rows[0][0] === '#');
    assert.deepEqual(data.rows[0], ['#', 'Name', 'Value']);
    assert.deepEqual(data.shading[0], ['EFF2F5', 'EFF2F5', 'EFF2F5']);
    assert.equal(data.rows.length, 5);
    const code = tables.find((table) => table.rows[0][0].startsWith('def square'));
    assert.equal(code.rows[0][0], 'def square(x):\n \n    return x * x');
    assert.deepEqual(code.shading, [['F6F8FA']]);

    assert.ok(paragraphs.some((p) => p.text.trim() === 'A helpful callout.'));
    assert.ok(paragraphs.some((p) => p.text.replace(/\s+/g, ' ').trim() === '• [x] done'));

    // Diagram and display formula as pictures, then the four images; WebP and SVG become PNG.
    assert.equal(doc.pictures.length, 6);
    for (const picture of doc.pictures) assert.ok(picture.width <= 560, JSON.stringify(picture));
    const [, , png, jpeg, webp, svg] = doc.pictures;
    assert.deepEqual(png, { width: 1, height: 1 });
    assert.deepEqual(jpeg, { width: 560, height: 420 });
    assert.deepEqual(webp, { width: 560, height: 420 });
    assert.deepEqual(svg, { width: 300, height: 200 });
    for (const part of doc.media) assert.equal(part.declared, part.actual, part.name);
    assert.deepEqual(doc.media.map((part) => part.declared).sort(), [
      'image/jpeg',
      'image/png',
      'image/png',
      'image/png',
      'image/png',
      'image/png',
    ]);
    assert.deepEqual(await leftovers(), []);
  });
});
