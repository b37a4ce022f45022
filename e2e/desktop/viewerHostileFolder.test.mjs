// A document whose folder holds names that are no pictures: a FIFO no one writes (a plain
// open would wait for good) and a link to /dev/zero (a plain read would never end). The real
// window shows both as missing pictures, the real picture beside them, and keeps answering.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { realpathSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=',
  'base64',
);

describe('a hostile document folder', () => {
  let app;
  before(async () => {
    const dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, 'real.png'), PIXEL);
    assert.equal(spawnSync('mkfifo', [join(dir, 'pipe.png')]).status, 0);
    symlinkSync('/dev/zero', join(dir, 'zero.png'));
    writeFileSync(
      join(dir, 'folder.md'),
      '# Folder\n\n![pipe](pipe.png)\n\n![zero](zero.png)\n\n![real](real.png)\n',
    );
    app = await startSkvo({ args: ['folder.md'], cwd: dir });
  });
  after(() => app?.close());

  test('a FIFO and a /dev/zero link show as missing pictures and the window answers', async () => {
    const shown = await waitFor(
      () =>
        app.execute(`
          const article = document.querySelector('article.vq-content');
          const boxes = [...(article?.querySelectorAll('.asset-placeholder') ?? [])];
          const real = article?.querySelector('img[alt="real"]');
          return boxes.length === 2 && real?.src.startsWith('data:image/png;base64,') &&
            boxes.map((box) => box.textContent.split('\\n')[0]);`),
      { what: 'two placeholders and the real picture' },
    );
    assert.equal(shown.length, 2);
    assert.match(shown[0], /pipe\.png$/);
    assert.match(shown[1], /zero\.png$/);
    // The host still answers the page.
    assert.deepEqual(await app.invoke('take_pending_open', {}), { ok: true, value: [] });
  });
});
