// Real-shaped documents, each showing one way an export can lose the document, exported
// through the built viewer in Chromium and read back with independent tools.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { pageEndInk, readDocxFile } from './exportChecks.mjs';
import { launchChromium } from '../../testkit/browser/launchChromium.mjs';
import { openViewer, showMarkdown } from '../../testkit/browser/viewerSupport.mjs';

const fixture = (name) => readFile(new URL(`./fixtures/export/${name}`, import.meta.url), 'utf8');

let viewer;
let downloads;

before(async () => {
  viewer = await openViewer();
  downloads = await mkdtemp(join(tmpdir(), 'skvo-export-fixtures-'));
});

after(async () => {
  await viewer?.close();
  await rm(downloads, { recursive: true, force: true });
});

/** Shows the fixture `name` and waits until its pictures have been resolved or replaced. */
async function showFixture(name) {
  await showMarkdown(viewer.page, await fixture(name));
  await viewer.page.waitForFunction(
    () => document.querySelectorAll('article.vq-content img:not([src])').length === 0,
  );
}

/** Exports through the button `icon`; answers the downloaded file's path. */
async function exportThrough(icon, name) {
  const { page } = viewer;
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 120000 }),
    page.locator('.actions button', { hasText: icon }).click(),
  ]);
  const file = join(downloads, `${name}-${download.suggestedFilename()}`);
  await download.saveAs(file);
  await page.waitForFunction(() => !document.querySelector('button[aria-busy="true"]'));
  return file;
}

const flat = (text) => text.replace(/\s+/g, ' ').trim();

describe('PDF page ends', () => {
  it('fall between the lines of paragraphs, list items and code', async () => {
    await showFixture('long-paragraph.md');
    const ends = await pageEndInk(await exportThrough('🖨️', 'long-paragraph'));
    assert.ok(ends.length >= 3, `${ends.length} page ends`);
    const cut = ends.filter((end) => end.above || end.below);
    assert.deepEqual(cut, [], 'ink touches a page end');
  });
});

describe('Word documents keep the document', () => {
  it('keeps code in a list item and in a quote as lines in code tables after their text', async () => {
    await showFixture('code-in-list.md');
    const doc = await readDocxFile(await exportThrough('📄', 'code-in-list'));
    const texts = doc.body.map((block) =>
      block.kind === 'p' ? flat(block.text) : { code: block.rows[0][0], shading: block.shading },
    );
    const item = texts.indexOf('2. Pass a custom property, e.g.');
    assert.ok(item >= 0, JSON.stringify(texts));
    assert.deepEqual(texts.slice(item + 1, item + 4), [
      'javascript',
      {
        code: 'const opt = {\n  customProperty: true,\n  nested: { depth: 2 },\n};',
        shading: [['F6F8FA']],
      },
      '',
    ]);
    assert.equal(texts[item + 4], '3. Call parse with them.');
    const quote = texts.indexOf('Run the build first:');
    assert.deepEqual(texts.slice(quote + 1, quote + 3), [
      'sh',
      { code: 'npm run build\n  --watch', shading: [['F6F8FA']] },
    ]);
  });

  it('writes pictures not shown as their alternative text, never the placeholder', async () => {
    await showFixture('badge-heading.md');
    const shown = await viewer.page.locator('article .asset-placeholder').count();
    assert.equal(shown, 3, 'the viewer shows the placeholders');
    const doc = await readDocxFile(await exportThrough('📄', 'badge-heading'));
    const paragraphs = doc.body.filter((block) => block.kind === 'p');
    assert.deepEqual(
      paragraphs.map((p) => [flat(p.text), p.style]),
      [
        ['Punycode.js Build status', 'Heading 1'],
        ['A robust Punycode converter.', 'Normal'],
        ['Architecture overview', 'Normal'],
        ['Done.', 'Normal'],
      ],
    );
  });
});

describe('dollars in inline HTML code', () => {
  it('stay text in the viewer, the HTML file and the Word document', async () => {
    await showFixture('dollars-in-code.md');
    const { page } = viewer;
    const code = '`Mozilla/5.0 (${process.platform || "unknown OS"}) AppleWebKit/537.36';
    assert.equal(await page.locator('article li').first().locator('.katex').count(), 0);
    const shown = await page.locator('article li code', { hasText: 'Mozilla' }).textContent();
    assert.ok(shown.startsWith(code), shown);
    assert.equal(await page.locator('article samp').textContent(), '$HOME/.config');
    // Prose math after the code is still a formula.
    assert.equal(await page.locator('article p .katex').count(), 1);

    const html = await readFile(await exportThrough('🌐', 'dollars'), 'utf8');
    assert.ok(html.includes('(${process.platform ||'), 'the code stands in the HTML file');
    assert.equal((html.match(/class="katex"/g) ?? []).length, 1);

    const doc = await readDocxFile(await exportThrough('📄', 'dollars'));
    const item = doc.body.find((block) => block.kind === 'p' && block.text.includes('userAgent'));
    assert.ok(item.text.includes(code), item.text);
  });
});

describe('the standalone HTML file', () => {
  /** Opens `file` from disk in a browser that reaches no network; answers its font faces. */
  async function fontsOffline(file) {
    const browser = await launchChromium({ allowFiles: true });
    try {
      await browser.page.goto(pathToFileURL(file).href);
      assert.deepEqual(browser.blocked, []);
      return await browser.page.evaluate(async () => {
        await document.fonts.ready;
        // Typesetting asks for the faces; wait until every face asked for has settled.
        await Promise.all(Array.from(document.fonts, (face) => face.loaded.catch(() => null)));
        return Array.from(document.fonts, (face) => ({
          family: face.family.replace(/"/g, ''),
          style: face.style,
          weight: face.weight,
          status: face.status,
        }));
      });
    } finally {
      await browser.close();
    }
  }

  it('carries the fonts its formulas use, and they load from disk with no network', async () => {
    await showFixture('formula.md');
    const file = await exportThrough('🌐', 'formula');
    assert.doesNotMatch(await readFile(file, 'utf8'), /url\(["']?\/assets\//);
    const faces = await fontsOffline(file);
    const families = new Set(faces.map((face) => face.family));
    for (const family of ['KaTeX_Main', 'KaTeX_Math', 'KaTeX_AMS', 'KaTeX_Caligraphic']) {
      assert.ok(families.has(family), `${family} missing from ${[...families]}`);
    }
    assert.deepEqual(
      faces.filter((face) => face.status !== 'loaded'),
      [],
      'every face carried loads',
    );
  });

  it('carries no font for a document without formulas', async () => {
    await showFixture('code-in-list.md');
    const text = await readFile(await exportThrough('🌐', 'no-math'), 'utf8');
    assert.doesNotMatch(text, /@font-face/);
  });
});

describe('pasting', () => {
  it('keeps the first heading of text that starts with a byte-order mark', async () => {
    const other = await openViewer();
    try {
      const { page } = other;
      await page.click('text=Paste Markdown');
      await page.fill('textarea.paste-area', '\uFEFF# Title\n\nBody.');
      await page.click('text=Preview');
      await page.waitForSelector('article.vq-content p');
      assert.equal(await page.locator('article.vq-content h1').textContent(), 'Title');
    } finally {
      await other.close();
    }
  });
});
