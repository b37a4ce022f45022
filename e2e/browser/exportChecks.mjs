// Shared material of the export tests: a rich multi-page document, and independent readers
// of the files the exports write (poppler for PDF, python-docx for Word).
import { execFile } from 'node:child_process';
import { mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

const run = promisify(execFile);

/** A 1 × 1 red PNG, small enough to live in a fixture. */
export const RED_PIXEL_PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';

/**
 * A document of several pages: headings, text with inline formatting, a long table, a
 * diagram, display and inline math, a code block, a quote, a callout and a task list.
 */
export function richDocument({ tableRows = 70 } = {}) {
  const rows = Array.from(
    { length: tableRows },
    (_, i) => `| ${i + 1} | item ${i + 1} | ${(i * 7) % 13} |`,
  );
  return [
    '# Export sample',
    '',
    'Some **bold**, *italic*, ~~struck~~ and `code` text with a [link](https://example.com) and $E = mc^2$ inline.',
    '',
    '## A table',
    '',
    '| # | Name | Value |',
    '|---|------|-------|',
    ...rows,
    '',
    '## A diagram',
    '',
    '```mermaid',
    'graph LR',
    '  A[Start] --> B{Check}',
    '  B -->|yes| C[Done]',
    '  B -->|no| A',
    '```',
    '',
    '## Math',
    '',
    '$$',
    '\\int_0^1 x^2 \\, dx = \\frac{1}{3}',
    '$$',
    '',
    '```python',
    'def square(x):',
    '',
    '    return x * x',
    '```',
    '',
    '> A quoted line',
    '>',
    '> and a second paragraph.',
    '',
    '> [!TIP]',
    '> A helpful callout.',
    '',
    '- [x] done',
    '- [ ] open',
    '  1. nested',
    '',
    '---',
    '',
    ...Array.from({ length: 12 }, (_, i) => `Closing paragraph ${i + 1}. `.repeat(12) + '\n'),
  ].join('\n');
}

/** What pdfinfo, pdfimages and pdftoppm say about a PDF file. */
export async function inspectPdf(file) {
  const info = (await run('pdfinfo', [file])).stdout;
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
  const size = /^Page size:\s+([\d.]+) x ([\d.]+) pts(?: \((\w+)\))?/m.exec(info);
  const images = (await run('pdfimages', ['-list', file])).stdout
    .split('\n')
    .slice(2)
    .filter((line) => line.trim() !== '')
    .map((line) => {
      const [page, , type, width, height, , , , encoding] = line.trim().split(/\s+/);
      return { page: Number(page), type, width: Number(width), height: Number(height), encoding };
    });
  const inkPerPage = await pageInk(file);
  return {
    pages,
    width: Number(size[1]),
    height: Number(size[2]),
    paper: size[3] ?? null,
    images,
    inkPerPage,
  };
}

/** Share of non-white pixels on each page, from a small grey rendering of it. */
async function pageInk(file) {
  const dir = await mkdtemp(join(tmpdir(), 'skvo-pdf-pages-'));
  try {
    await run('pdftoppm', ['-gray', '-r', '24', file, join(dir, 'page')]);
    const names = (await readdir(dir)).sort();
    const { readFile } = await import('node:fs/promises');
    const shares = [];
    for (const name of names) {
      const bytes = await readFile(join(dir, name));
      const pixels = pgmPixels(bytes);
      let ink = 0;
      for (const value of pixels) if (value < 200) ink += 1;
      shares.push(ink / pixels.length);
    }
    return shares;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

/** PDF points per CSS px, and where the page image starts on the page (24 px in). */
const POINTS_PER_PX = 0.75;
const PAGE_IMAGE_INSET = 24 * POINTS_PER_PX;
/** Rendering resolution for the edge check: 2 device px per CSS px, as the capture. */
const EDGE_DPI = 192;
const INK = 150;

/**
 * For every page end of a PDF written by the export, whether ink touches it from above (the
 * last rows of the page's image) and from below (the first rows of the next page's image).
 * Read from the pages as pdftoppm renders them, the image's place on the page taken from its
 * pixel size (pdfimages): a line of text cut by the page end leaves ink on both sides.
 */
export async function pageEndInk(file) {
  const listing = (await run('pdfimages', ['-list', file])).stdout.split('\n').slice(2);
  const heights = listing
    .filter((line) => line.trim() !== '')
    .map((line) => {
      const [, , , width, height] = line.trim().split(/\s+/);
      // The image is drawn 746 px (559.5 pt) wide; its height follows its aspect.
      return (559.5 * Number(height)) / Number(width);
    });
  const dir = await mkdtemp(join(tmpdir(), 'skvo-pdf-edges-'));
  try {
    await run('pdftoppm', ['-gray', '-r', String(EDGE_DPI), file, join(dir, 'page')]);
    const names = (await readdir(dir)).sort();
    const { readFile } = await import('node:fs/promises');
    const pages = [];
    for (const name of names) pages.push(pgmImage(await readFile(join(dir, name))));
    const scale = EDGE_DPI / 72;
    const left = Math.ceil(PAGE_IMAGE_INSET * scale);
    const right = Math.floor((PAGE_IMAGE_INSET + 559.5) * scale);
    const inkIn = (page, row) => {
      for (let x = left; x < right; x += 1) if (page.pixel(x, row) < INK) return true;
      return false;
    };
    const ends = [];
    for (let i = 0; i + 1 < pages.length; i += 1) {
      const bottom = Math.floor((PAGE_IMAGE_INSET + heights[i]) * scale) - 1;
      const top = Math.ceil(PAGE_IMAGE_INSET * scale);
      ends.push({
        page: i + 1,
        above: inkIn(pages[i], bottom) || inkIn(pages[i], bottom - 1),
        below: inkIn(pages[i + 1], top) || inkIn(pages[i + 1], top + 1),
      });
    }
    return ends;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

/** A binary PGM file as its size and a pixel reader. */
function pgmImage(bytes) {
  const header = new TextDecoder().decode(bytes.subarray(0, 64));
  const [, width] = /^P5\s+(\d+)\s+(\d+)/.exec(header);
  const pixels = pgmPixels(bytes);
  return { pixel: (x, y) => pixels[y * Number(width) + x] };
}

/** The pixel bytes of a binary PGM file (P5, 8 bits). */
function pgmPixels(bytes) {
  let offset = 0;
  const fields = [];
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[offset]))) offset += 1;
    if (bytes[offset] === 0x23) {
      while (bytes[offset] !== 0x0a) offset += 1;
      continue;
    }
    let field = '';
    while (!/\s/.test(String.fromCharCode(bytes[offset])))
      field += String.fromCharCode(bytes[offset++]);
    fields.push(field);
  }
  return bytes.subarray(offset + 1);
}

const docxReader = fileURLToPath(new URL('../desktop/export_docx_read.py', import.meta.url));

/** The Word document as python-docx reads it (see export_docx_read.py). */
export async function readDocxFile(file) {
  const { stdout } = await run('/usr/bin/python3', [docxReader, file]);
  return JSON.parse(stdout);
}
