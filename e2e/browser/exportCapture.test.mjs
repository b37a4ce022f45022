// The capture steps in Chromium under the host's policy: picture sizes, blank captures, and
// that no off-screen container outlives its operation.
import assert from 'node:assert/strict';
import { copyFile, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { openBuiltPage } from '../../testkit/browser/builtPage.mjs';
import { emojiShortcodes } from '../../testkit/browser/bundleForPage.mjs';
import { requireFromUi } from '../../testkit/uiPackages.mjs';

const { build } = requireFromUi('esbuild');

let opened;
let dir;

before(async () => {
  dir = await mkdtemp(join(tmpdir(), 'skvo-capture-page-'));
  await build({
    entryPoints: [fileURLToPath(new URL('exportCapturePage.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    splitting: true,
    outdir: dir,
    platform: 'browser',
    target: 'es2022',
    nodePaths: [fileURLToPath(new URL('../../ui/node_modules', import.meta.url))],
    loader: { '.css': 'empty' },
    define: { 'process.env.NODE_ENV': '"production"' },
    plugins: [emojiShortcodes],
    logLevel: 'warning',
  });
  // A web font from a linked sheet, as the formulas get theirs.
  await copyFile(
    fileURLToPath(
      new URL('../../ui/node_modules/katex/dist/fonts/KaTeX_Main-Regular.woff2', import.meta.url),
    ),
    join(dir, 'face.woff2'),
  );
  await writeFile(
    join(dir, 'face.css'),
    "@font-face { font-family: TestFace; src: url('face.woff2') format('woff2'); }\n" +
      '.face { font: 40px TestFace, monospace; }\n',
  );
  await writeFile(
    join(dir, 'index.html'),
    '<!doctype html><html><head><meta charset="utf-8"><title>capture</title>' +
      '<link rel="stylesheet" href="/face.css">' +
      '<script type="module" src="/exportCapturePage.js"></script></head><body></body></html>',
  );
  opened = await openBuiltPage({ dir });
  await opened.page.waitForFunction(() => window.skvoCapture !== undefined);
});

after(async () => {
  await opened?.close();
  await rm(dir, { recursive: true, force: true });
});

const call = (name, ...args) =>
  opened.page.evaluate(([n, a]) => window.skvoCapture[n](...a), [name, args]);

describe('elementToPng', () => {
  it('draws a diagram at its view box width clamped to 60..560, plus the frame padding', async () => {
    // 10 px of padding left and right, 6 px above and below; the diagram stands on the
    // frame's text baseline, so up to a descender's height of white may follow it.
    const cases = [
      [1200, 600, 560, 280],
      [30, 30, 60, 60],
      [300, 100, 300, 100],
    ];
    for (const [boxWidth, boxHeight, width, height] of cases) {
      const { w, h } = await call('diagramSize', boxWidth, boxHeight);
      assert.equal(w, width + 20, `${boxWidth} × ${boxHeight}`);
      assert.ok(h >= height + 12 && h <= height + 12 + 5, `${boxWidth} × ${boxHeight}: h ${h}`);
    }
    assert.equal(await call('leftovers'), 0);
  });

  it('fails a blank capture and leaves no container behind', async () => {
    assert.equal(await call('blankCapture'), 'blank capture');
    assert.equal(await call('leftovers'), 0);
  });
});

describe('PDF capture', () => {
  it('measures page ends on the layout it paints: copy buttons hidden in both', async () => {
    const { measured, painted } = await call('measuredAgainstPainted');
    assert.ok(Math.abs(measured - painted) < 0.5, JSON.stringify({ measured, painted }));
  });

  it('lays the copy out in the web fonts the page shows', async () => {
    const { page, copy } = await call('webFontWidths');
    assert.equal(copy, page);
  });

  it('narrows a slice far down a long layout without moving a pixel', async () => {
    const { placed, tops, same } = await call('farSliceNarrowed');
    // Read to the layout's 1/64 px: rounded readings put the blocks 1/64 px off unseen.
    assert.deepEqual(tops, [300000, 300020.046875, 300040.09375]);
    assert.ok(placed, 'the kept blocks stand where they stood');
    assert.ok(same, 'the narrowed capture paints what the full one paints');
  });

  it('fails on a blank slice and removes its containers', async () => {
    assert.equal(await call('blankPdf'), 'blank chunk at 0');
    assert.equal(await call('leftovers'), 0);
    assert.deepEqual(opened.errors, []);
    assert.deepEqual(opened.blocked, []);
  });
});
