// The interface's icons are emoji, drawn from the system's colour emoji font (a
// dependency of the package, installed by set-up). Without it the web view paints
// the missing-glyph box, or a monochrome outline from the text font, in the text
// colour; with it, a picture in several colours. Checked on the pixels the X server
// shows of the real window.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor, xdotool } from '../../testkit/desktop/harness.mjs';

const capture = new URL('./capture_window.py', import.meta.url).pathname;

// For every element the selector finds whose text is an emoji: how its glyph's
// box looks in the screenshot. `colours` counts the distinct colours (quantised to
// 4 bits a channel) among the pixels whose channels differ by more than 24: grey
// text and a missing-glyph box have none.
const GLYPH_COLOURS = `
  const [png, selector, emojiOnly, done] = arguments;
  const image = new Image();
  image.onerror = () => done({ error: 'the screenshot did not decode' });
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const scale = image.width / window.innerWidth;
    const emoji = /\\p{Extended_Pictographic}/u;
    const glyphs = [...document.querySelectorAll(selector)]
      .filter((element) => !emojiOnly || emoji.test(element.textContent))
      .map((element) => {
        const range = document.createRange();
        range.selectNodeContents(element);
        const box = range.getBoundingClientRect();
        const x = Math.floor(box.left * scale);
        const y = Math.floor(box.top * scale);
        const width = Math.max(1, Math.ceil(box.width * scale));
        const height = Math.max(1, Math.ceil(box.height * scale));
        const { data } = context.getImageData(x, y, width, height);
        const colours = new Set();
        for (let i = 0; i < data.length; i += 4) {
          const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
          if (Math.max(r, g, b) - Math.min(r, g, b) > 24) colours.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
        }
        return { text: element.textContent.trim(), colours: colours.size };
      });
    done({ glyphs });
  };
  image.src = 'data:image/png;base64,' + png;
`;

function windowPixels() {
  const [window] = xdotool('search', '--onlyvisible', '--class', 'skvo').split('\n');
  const shot = spawnSync('/usr/bin/python3', [capture, window], { maxBuffer: 64 << 20 });
  assert.equal(shot.status, 0, String(shot.stderr));
  return shot.stdout.toString('base64');
}

async function glyphColours(app, selector, emojiOnly = true) {
  const result = await app.executeAsync(GLYPH_COLOURS, windowPixels(), selector, emojiOnly);
  assert.equal(result.error, undefined, result.error);
  return result.glyphs;
}

// Fewer distinct colours than this in an icon's box means no colour picture was drawn.
const PICTURE_COLOURS = 5;

describe('icons drawn as pictures', () => {
  let app;
  before(async () => {
    const dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, 'note.md'), '# A note\n\n> [!TIP]\n> A callout with its icon.\n');
    // Composited, the web view paints through GL, which an X capture under Xvfb reads
    // as blank; drawn directly, the X server holds the very pixels shown.
    app = await startSkvo({
      args: ['note.md'],
      cwd: dir,
      env: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
    });
    await waitFor(() => app.execute('return !!document.querySelector(".topbar .actions")'), {
      what: 'the top bar',
    });
  });
  after(() => app?.close());

  for (const [place, selector, least] of [
    ['the top bar buttons', '.topbar button.icon', 5],
    ['the status bar', '.statusbar span', 2],
  ]) {
    test(`${place}: every emoji is a picture`, async () => {
      // A repaint (the status line changes once the document is shown) can be caught half
      // done, so the pixels are read again until they settle or the time is up.
      let glyphs = [];
      const pictures = async () => {
        glyphs = await glyphColours(app, selector);
        return glyphs.length >= least && glyphs.every((glyph) => glyph.colours >= PICTURE_COLOURS);
      };
      await waitFor(pictures, { what: `pictures in ${place}`, timeoutMs: 10000 }).catch(() => {});
      assert.ok(glyphs.length >= least, `emoji found in ${place}: ${JSON.stringify(glyphs)}`);
      const boxes = glyphs.filter((glyph) => glyph.colours < PICTURE_COLOURS);
      assert.deepEqual(boxes, [], `drawn without colour: ${JSON.stringify(glyphs)}`);
    });
  }

  test('the measure tells text from pictures: the text buttons count as no picture', async () => {
    const text = (await glyphColours(app, '.topbar button.icon', false)).filter((glyph) =>
      glyph.text.startsWith('A'),
    );
    assert.equal(text.length, 2, JSON.stringify(text));
    for (const glyph of text) assert.ok(glyph.colours < PICTURE_COLOURS, JSON.stringify(glyph));
  });
});
