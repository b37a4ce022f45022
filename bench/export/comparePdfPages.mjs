// Compares the pages of two PDF files as a reader sees them: each page rendered by poppler
// (pdftoppm, 96 dpi), then pixel by pixel. Prints, per page, how many pixels differ at all and
// the largest difference of a colour channel (0..255).
//   node bench/export/comparePdfPages.mjs before.pdf after.pdf
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** Width, height and RGB bytes of a binary PPM (P6) file. */
function readPpm(file) {
  const bytes = readFileSync(file);
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[at]))) at += 1;
    let field = '';
    while (!/\s/.test(String.fromCharCode(bytes[at]))) field += String.fromCharCode(bytes[at++]);
    fields.push(field);
  }
  const [, width, height] = fields.map(Number);
  return { width, height, pixels: bytes.subarray(at + 1) };
}

function pages(file, dir) {
  execFileSync('pdftoppm', ['-r', '96', file, join(dir, 'page')]);
  return readdirSync(dir)
    .filter((name) => name.endsWith('.ppm'))
    .sort()
    .map((name) => readPpm(join(dir, name)));
}

const [before, after] = process.argv.slice(2);
const dirs = [
  mkdtempSync(join(tmpdir(), 'skvo-pages-a-')),
  mkdtempSync(join(tmpdir(), 'skvo-pages-b-')),
];
try {
  const [a, b] = [pages(before, dirs[0]), pages(after, dirs[1])];
  console.log(`pages: ${a.length} before, ${b.length} after`);
  let worst = 0;
  let differing = 0;
  for (let i = 0; i < Math.min(a.length, b.length); i += 1) {
    if (a[i].width !== b[i].width || a[i].height !== b[i].height) {
      console.log(`page ${i + 1}: sizes differ`);
      differing += 1;
      continue;
    }
    let pixels = 0;
    let largest = 0;
    for (let p = 0; p < a[i].pixels.length; p += 3) {
      let pixel = 0;
      for (let c = 0; c < 3; c += 1) {
        pixel = Math.max(pixel, Math.abs(a[i].pixels[p + c] - b[i].pixels[p + c]));
      }
      if (pixel > 0) pixels += 1;
      largest = Math.max(largest, pixel);
    }
    if (pixels > 0) {
      differing += 1;
      console.log(`page ${i + 1}: ${pixels} pixels differ, by at most ${largest}`);
    }
    worst = Math.max(worst, largest);
  }
  console.log(
    differing === 0 && a.length === b.length
      ? 'every page is the same, pixel for pixel'
      : `${differing} page(s) differ; largest channel difference ${worst}`,
  );
} finally {
  for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
}
