// Printing in the real program: Control-P and the context menu's Print entry hand what the
// window shows to WebKit's print operation. The system print dialog is answered ahead of time
// by the automation-only setting SKVO_PRINT_TO_FILE (GTK's "Print to File" writes a PDF, read
// back with poppler), and once for real: Escape in the dialog leaves everything as it was.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { figureDocument } from '../../testkit/inputs/largeDocuments.mjs';
import { makeTempDir, startSkvo, waitFor, xdotool } from '../../testkit/desktop/harness.mjs';
import { startWindowManager } from './config_support.mjs';

const run = promisify(execFile);

const KEY = { Control: '\uE009', Escape: '\uE00C' };
const MM = 72 / 25.4;

const controlP = (app) =>
  app.keys(
    { type: 'keyDown', value: KEY.Control },
    { type: 'keyDown', value: 'p' },
    { type: 'keyUp', value: 'p' },
    { type: 'keyUp', value: KEY.Control },
  );

const COMPLETE = `
  const article = document.querySelector('article.vq-content');
  return !!article && article.childElementCount > 0 &&
    article.getAttribute('aria-busy') === 'false' &&
    !document.querySelector('.mermaid-block:not(:has(svg))');`;

async function openDocument(markdown, env = {}) {
  const dir = makeTempDir('skvo-print-doc-');
  const path = join(dir, 'report.md');
  writeFileSync(path, markdown);
  const app = await startSkvo({ args: [path], env });
  await waitFor(() => app.execute(COMPLETE), { timeoutMs: 120000, what: 'the rendered document' });
  return app;
}

/** Waits for the PDF GTK's file printer writes: complete once its trailer is in. */
async function printedPdf(file) {
  await waitFor(
    () => existsSync(file) && readFileSync(file).subarray(-32).toString('latin1').includes('%%EOF'),
    { timeoutMs: 180000, what: `the printed ${file}` },
  );
  return file;
}

async function pdfPages(file) {
  const { stdout } = await run('pdfinfo', [file]);
  return Number(/^Pages:\s+(\d+)/m.exec(stdout)[1]);
}

async function pageText(file, page) {
  const { stdout } = await run('pdftotext', ['-f', String(page), '-l', String(page), file, '-']);
  return stdout.normalize('NFKC');
}

const statusText = (app) =>
  app.execute(`return document.querySelector('.statusbar span').textContent;`);

// Code blocks of the corpus with more than one line: their first and last lines.
const CODE_ENDS = [
  ['function add(a, b) {', 'const xs = [1, 2, 3].map((x) => add(x, 1));'],
  ['interface Point { x: number; y: number }', 'export const origin: Point = { x: 0, y: 0 };'],
  ['def mean(xs):', 'return sum(xs) / len(xs) if xs else 0.0'],
  ['fn main() {', 'println!("{:?}", v);'],
  ['package main', 'fmt.Println("hello")'],
  ['for f in *.md; do', 'done'],
  ['#include <vector>', 'return s;'],
  ['public final class Box<T> {', 'Box(T value) { this.value = value; }'],
];
const count = (text, part) => text.split(part).length - 1;

describe('printing the 100 KB document with formulas and diagrams to a file', () => {
  let app;
  let pdf;
  let markdown;

  before(async () => {
    markdown = figureDocument(100 * 1024, 20, 5);
    const out = join(makeTempDir('skvo-print-out-'), 'printed.pdf');
    app = await openDocument(markdown, { SKVO_PRINT_TO_FILE: out });
    await controlP(app);
    pdf = await printedPdf(out);
  });
  after(() => app?.close());

  test('A4 pages of real text, the headings in the order of the document, no controls', async () => {
    const { stdout: info } = await run('pdfinfo', [pdf]);
    const [, width, height] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info);
    assert.ok(Math.abs(width - 595.28) < 1 && Math.abs(height - 841.89) < 1, info);
    // Ligatures come back as one character ("ﬀ"); compatibility normalisation splits them.
    const text = (await run('pdftotext', [pdf, '-'])).stdout.normalize('NFKC');
    const headings = [...markdown.matchAll(/^## (\d+\. .+)$/gm)].map((match) => match[1]);
    assert.ok(headings.length > 50, `${headings.length} headings`);
    let at = 0;
    for (const heading of headings) {
      const found = text.indexOf(heading, at);
      assert.ok(found >= 0, `"${heading}" missing or out of order`);
      at = found + heading.length;
    }
    for (const control of ['Skrivo Viewer Kit', '📖', '回到顶部']) {
      assert.equal(text.includes(control), false, `control text "${control}" printed`);
    }
    const { stdout: images } = await run('pdfimages', ['-list', pdf]);
    assert.ok(images.trim().split('\n').length < 10, 'pages printed as pictures');
  });

  test('the page margins of the print rules, not twice', async () => {
    const { stdout } = await run('pdftotext', ['-bbox', '-f', '1', '-l', '3', pdf, '-']);
    const words = [
      ...stdout.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)"/g),
    ];
    const left = Math.min(...words.map((word) => Number(word[1])));
    const top = Math.min(...words.map((word) => Number(word[2])));
    assert.ok(left >= 14 * MM - 1 && left < 14 * MM + 4, `left edge at ${left / MM} mm`);
    assert.ok(top >= 16 * MM - 1 && top < 16 * MM + 8, `top edge at ${top / MM} mm`);
  });

  test('no code block is cut by a page end', async () => {
    const pages = await pdfPages(pdf);
    assert.ok(pages >= 20, `${pages} pages`);
    let blocks = 0;
    for (let page = 1; page <= pages; page += 1) {
      const text = await pageText(pdf, page);
      for (const [first, last] of CODE_ENDS) {
        assert.equal(count(text, first), count(text, last), `page ${page}: ${first}`);
        blocks += count(text, first);
      }
    }
    assert.ok(blocks >= 10, `${blocks} code blocks seen`);
  });
});

describe('the context menu Print entry', () => {
  test('prints the source in the source view', async () => {
    const out = join(makeTempDir('skvo-print-out-'), 'source.pdf');
    const app = await openDocument('# Title\n\nSome *words* and `code`.\n', {
      SKVO_PRINT_TO_FILE: out,
    });
    try {
      await app.execute(`document.querySelector('main.content').focus();`);
      await app.keys({ type: 'keyDown', value: 's' }, { type: 'keyUp', value: 's' });
      await waitFor(
        () =>
          app.execute(`return !document.querySelector('article.vq-content') &&
          document.querySelector('pre.source')?.textContent.includes('# Title');`),
        { what: 'the source view' },
      );
      const [window] = xdotool('search', '--onlyvisible', '--class', '^skvo$').split('\n');
      xdotool('mousemove', '--window', window, '400', '300', 'click', '3');
      // Print… is the fourth entry from the end (Print…, Full Screen, About, Quit); Up from
      // nothing chosen starts at the last.
      await waitFor(
        () => xdotool('search', '--onlyvisible', '--class', '^skvo$').split('\n').length > 1,
        {
          what: 'the context menu',
        },
      );
      xdotool('key', 'Up', 'Up', 'Up', 'Up', 'Return');
      const { stdout } = await run('pdftotext', [await printedPdf(out), '-']);
      assert.match(stdout, /# Title/);
      assert.match(stdout, /Some \*words\* and `code`\./);
    } finally {
      await app.close();
    }
  });
});

describe('the system print dialog', () => {
  let wm;
  let app;
  before(async () => {
    wm = await startWindowManager();
    app = await openDocument('# Title\n\nShort text.\n');
  });
  after(async () => {
    await app?.close();
    await wm?.stop();
  });

  const dialogs = () =>
    xdotool('search', '--onlyvisible', '--name', '^Print$').split('\n').filter(Boolean);

  test('opens on Control-P, leaves the page answering, and Escape leaves everything as it was', async () => {
    const before = await statusText(app);
    for (let round = 0; round < 2; round += 1) {
      await controlP(app);
      const [dialog] = await waitFor(() => dialogs().length > 0 && dialogs(), {
        what: 'the print dialog',
      });
      // The page still runs scripts and paints while the dialog is open.
      assert.equal(await app.execute(`return document.querySelectorAll('h1').length;`), 1);
      xdotool('windowactivate', '--sync', dialog, 'key', 'Escape');
      await waitFor(() => dialogs().length === 0, { what: 'the dialog to close' });
      assert.equal(await statusText(app), before);
    }
  });
});
