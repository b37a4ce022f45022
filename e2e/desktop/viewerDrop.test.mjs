// A real drag from another X client onto the viewer's window: the first dropped file opens,
// and the web view does not navigate.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  makeTempDir,
  repoRoot,
  startSkvo,
  waitFor,
  xdotool,
} from '../../testkit/desktop/harness.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let app;
let dir;
before(async () => {
  dir = realpathSync(makeTempDir());
  app = await startSkvo({ cwd: dir });
  await waitFor(() => app.execute(`return document.querySelector('.home') !== null;`), {
    what: 'the home screen',
    timeoutMs: 60000,
  });
});
after(() => app?.close());

test('dropping two files opens the first in the window', async () => {
  await app.setWindowRect({ x: 300, y: 0, width: 960, height: 680 });
  const first = join(dir, 'dropped first.md');
  const second = join(dir, 'dropped-second.md');
  writeFileSync(first, '# Dropped first\n');
  writeFileSync(second, '# Dropped second\n');
  const href = await app.execute('return location.href;');
  const source = spawn(
    '/usr/bin/python3',
    [
      join(repoRoot, 'e2e/desktop/host_drag_source.py'),
      pathToFileURL(first).href,
      pathToFileURL(second).href,
    ],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  let said = '';
  source.stdout.on('data', (chunk) => (said += chunk));
  try {
    await waitFor(() => said.includes('ready'), { what: 'the drag source' });
    xdotool('mousemove', '100', '100');
    await sleep(200);
    xdotool('mousedown', '1');
    for (let step = 1; step <= 10; step += 1) {
      xdotool('mousemove', String(100 + 60 * step), String(100 + 20 * step));
      await sleep(50);
    }
    xdotool('mouseup', '1');
    const shown = await waitFor(
      () =>
        // The title follows the opened file a moment after its first blocks may show.
        app.execute(`const h1 = document.querySelector('article.vq-content h1');
          return h1 && document.title !== 'SKVO' && { h1: h1.textContent, title: document.title,
                         recent: JSON.parse(localStorage.getItem('vq-recent')) };`),
      { what: 'the dropped document', timeoutMs: 30000 },
    );
    assert.deepEqual(shown, {
      h1: 'Dropped first',
      title: 'dropped first.md — SKVO',
      recent: [first],
    });
    assert.equal(await app.execute('return location.href;'), href);
  } finally {
    source.kill();
  }
});
