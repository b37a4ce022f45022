// Printing the page in real Chromium: with print media the controls disappear and the document
// flows as blocks; a PDF of a long document, read back with poppler, shows no control text,
// keeps the page margins and never splits a box that fits on one page.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { openBuiltPage } from '../../testkit/browser/builtPage.mjs';
import { settle, showDocument } from './stylesSupport.mjs';

const run = promisify(execFile);
const fixture = await readFile(new URL('./fixtures/all-constructs.md', import.meta.url), 'utf8');

const MM = 72 / 25.4;
const PAGE_MARGIN = { top: 16 * MM, side: 14 * MM };
const KINDS = ['CODE', 'TABLE', 'MATH', 'DIAG', 'CALLOUT'];

/**
 * Sections of varying length, each with a code block, a table, a display formula, a diagram
 * and a callout whose first and last lines carry markers (for example CODE3TOP, CODE3END), so
 * that the page of each end can be read back from the PDF.
 */
function longDocument(sections) {
  const words = 'Words fill the page so that the boxes after them land at varying heights. ';
  const parts = ['# A long document for printing\n'];
  for (let i = 0; i < sections; i += 1) {
    parts.push(`## Section ${i}\n`);
    for (let p = 0; p <= i % 4; p += 1) parts.push(`${words.repeat(3 + ((i * 7 + p) % 6))}\n`);
    const steps = Array.from({ length: 10 }, (_, n) => `  step(${n});`);
    parts.push(['```js', `// CODE${i}TOP`, ...steps, `// CODE${i}END`, '```\n'].join('\n'));
    parts.push(`${words.repeat(2 + (i % 3))}\n`);
    const rows = Array.from({ length: 8 }, (_, n) => `| row ${n} | cell | cell |`);
    parts.push(
      [`| TABLE${i}TOP | b | c |`, '|---|---|---|', ...rows, `| TABLE${i}END | x | y |\n`].join(
        '\n',
      ),
    );
    parts.push(
      [
        '$$',
        '\\begin{aligned}',
        `\\text{MATH${i}TOP} &= 1 \\\\`,
        '\\frac{a}{b} &= \\sum_{k=0}^{n} k \\\\',
        '\\int_0^1 x\\,dx &= \\frac12 \\\\',
        `\\text{MATH${i}END} &= 2`,
        '\\end{aligned}',
        '$$\n',
      ].join('\n'),
    );
    parts.push(
      [
        '```mermaid',
        'graph TD',
        `  A[DIAG${i}TOP] --> B[middle] --> C[further] --> D[DIAG${i}END]`,
        '```\n',
      ].join('\n'),
    );
    parts.push(
      `> [!TIP]\n> CALLOUT${i}TOP\n>\n> ${words.repeat(3 + (i % 3))}\n>\n> CALLOUT${i}END\n`,
    );
  }
  return parts.join('\n');
}

/** The words of a PDF with their page (1-based) and box, from `pdftotext -bbox`. */
async function pdfWords(file) {
  const { stdout } = await run('pdftotext', ['-bbox', file, '-'], { maxBuffer: 64 << 20 });
  const words = [];
  let page = 0;
  for (const line of stdout.split('\n')) {
    if (line.includes('<page ')) page += 1;
    const word = /xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</.exec(
      line,
    );
    if (word) {
      const [, xMin, yMin, xMax, yMax, text] = word;
      words.push({ page, xMin: +xMin, yMin: +yMin, xMax: +xMax, yMax: +yMax, text });
    }
  }
  return words;
}

/** Pages that `pdftoppm` draws without a single dark pixel. */
async function blankPages(file, folder) {
  await run('pdftoppm', ['-gray', '-r', '20', file, join(folder, 'page')]);
  const blank = [];
  for (const name of (await readdir(folder)).filter((n) => n.endsWith('.pgm')).sort()) {
    const image = await readFile(join(folder, name));
    // Binary PGM: "P5", width, height, maximum, then one byte per pixel.
    const header = /^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(image.toString('latin1', 0, 40));
    const pixels = image.subarray(header[0].length);
    if (!pixels.some((value) => value < 160)) blank.push(name);
  }
  return blank;
}

describe('printing', () => {
  let opened;
  let page;

  before(async () => {
    opened = await openBuiltPage();
    page = opened.page;
    await page.setViewportSize({ width: 1280, height: 800 });
  });

  after(async () => {
    await opened?.close();
  });

  test('print media hides the controls and lets the document flow', async () => {
    await showDocument(page, fixture);
    await page.evaluate(() => {
      const content = document.querySelector('.content');
      content.scrollTop = content.scrollHeight;
      const box = document.createElement('div');
      box.className = 'lightbox no-print';
      document.body.append(box);
    });
    await page.waitForSelector('.to-top');
    await page.emulateMedia({ media: 'print' });
    const rows = [
      ['.topbar', 'display', 'none'],
      ['.topbar .progress', 'display', 'none'],
      ['.sidebar', 'display', 'none'],
      ['.statusbar', 'display', 'none'],
      ['.to-top', 'display', 'none'],
      ['.lightbox', 'display', 'none'],
      ['.vq-content .tbl-copy', 'display', 'none'],
      ['.vq-content .code-copy', 'display', 'block'],
      ['.app', 'display', 'block'],
      ['.body', 'display', 'block'],
      ['.body', 'overflow', 'visible'],
      ['.content', 'display', 'block'],
      ['.content', 'overflow', 'visible'],
      ['.vq-content', 'max-width', 'none'],
      ['.vq-content', 'padding', '0px'],
      ['.vq-content .code-block', 'break-inside', 'avoid'],
      ['.vq-content .table-wrap', 'break-inside', 'avoid'],
      ['.vq-content .mermaid-block', 'break-inside', 'avoid'],
      ['.vq-content .math-block', 'break-inside', 'avoid'],
      ['.vq-content .callout', 'break-inside', 'avoid'],
      ['.vq-content h1', 'break-after', 'avoid'],
      ['.vq-content h2', 'break-after', 'avoid'],
      ['.vq-content h3', 'break-after', 'avoid'],
      ['.vq-content .table-wrap', 'border-top-width', '0px'],
      ['.vq-content .table-wrap', 'overflow-x', 'visible'],
    ];
    const found = await page.evaluate(
      (list) =>
        list.map(([selector, property]) => {
          const element = document.querySelector(selector);
          return element ? getComputedStyle(element).getPropertyValue(property) : 'missing';
        }),
      rows,
    );
    assert.deepEqual(
      rows.map(([selector, property], index) => `${selector} ${property}: ${found[index]}`),
      rows.map(([selector, property, value]) => `${selector} ${property}: ${value}`),
    );
    const tables = await page.evaluate(() =>
      [...document.querySelectorAll('.vq-content .table-wrap')].map(
        (box) => box.querySelector('table').offsetWidth === box.clientWidth,
      ),
    );
    assert.deepEqual(tables, [true, true], 'every table takes the full width');

    // Split view keeps its two columns on paper.
    await page.emulateMedia({ media: 'screen' });
    await page.evaluate(() => document.querySelector('body > .lightbox').remove());
    await page.keyboard.press('s');
    await page.keyboard.press('s');
    await page.waitForSelector('.body.mode-split .vq-content');
    await page.emulateMedia({ media: 'print' });
    const split = await page.evaluate(() => {
      const style = getComputedStyle(document.querySelector('.content'));
      return `${style.display} ${style.gridTemplateColumns.split(' ').length}`;
    });
    assert.equal(split, 'grid 2');
    // Back to no emulation at all: an emulated screen would also apply to the PDF.
    await page.emulateMedia({ media: null });
    await page.keyboard.press('s');
    await page.waitForSelector('.body.mode-rendered');
  });

  test('a printed long document keeps its boxes whole and shows no controls', async () => {
    const sections = 10;
    await page.goto(opened.origin + '/');
    await showDocument(page, longDocument(sections));
    await settle(page);
    const controlTexts = await page.evaluate(() =>
      [
        document.querySelector('.statusbar > :last-child').textContent,
        document.querySelector('.topbar .title').textContent,
        document.querySelector('.sidebar h3').textContent,
        document.querySelector('.tbl-copy').textContent,
        document.querySelector('.topbar button.ghost').textContent,
      ].map((text) => text.trim()),
    );
    const folder = await mkdtemp(join(tmpdir(), 'skvo-print-'));
    try {
      const file = join(folder, 'long.pdf');
      await writeFile(file, await page.pdf({ format: 'A4' }));
      const words = await pdfWords(file);
      const { stdout: text } = await run('pdftotext', ['-layout', file, '-']);
      const flat = text.replace(/\s+/g, ' ');

      assert.deepEqual(
        controlTexts.filter((control) => flat.includes(control.replace(/\s+/g, ' '))),
        [],
        'control texts in the PDF',
      );

      const pageOf = new Map();
      for (const word of words) {
        if (/^[A-Z]+\d+(TOP|END)$/.test(word.text)) {
          pageOf.set(word.text, [...(pageOf.get(word.text) ?? []), word.page]);
        }
      }
      const markers = KINDS.flatMap((kind) =>
        Array.from({ length: sections }, (_, i) => `${kind}${i}`),
      );
      assert.deepEqual(
        markers.filter(
          (m) => pageOf.get(`${m}TOP`)?.length !== 1 || pageOf.get(`${m}END`)?.length !== 1,
        ),
        [],
        'every box printed once with both ends readable',
      );
      const split = markers.filter((m) => pageOf.get(`${m}TOP`)[0] !== pageOf.get(`${m}END`)[0]);
      assert.deepEqual(split, [], 'boxes cut by a page break');

      const pageHeight = 842.88;
      const left = Math.min(...words.map((w) => w.xMin));
      const top = Math.min(...words.map((w) => w.yMin));
      const bottom = Math.max(...words.map((w) => w.yMax));
      assert.ok(Math.abs(left - PAGE_MARGIN.side) < 1.5, `left margin ${left} pt`);
      assert.ok(top >= PAGE_MARGIN.top - 1, `top margin ${top} pt`);
      assert.ok(
        bottom <= pageHeight - PAGE_MARGIN.top + 1,
        `bottom margin ${pageHeight - bottom} pt`,
      );

      assert.deepEqual(await blankPages(file, folder), [], 'pages without any ink');
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
});
