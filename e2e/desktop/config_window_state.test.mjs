import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import {
  fileExists,
  pressKeys,
  programEnded,
  startWindowManager,
  userHome,
} from './config_support.mjs';

// Quits as a user does, and waits for the state the program wrote on its way out.
async function quitWithCtrlQ(app, home) {
  await pressKeys('ctrl+q');
  await programEnded(app);
  await app.close();
  await waitFor(() => fileExists(home.stateFile), {
    what: 'the window-state file',
  });
  return home.readState();
}

describe('window state across restarts', () => {
  let wm;
  before(async () => {
    wm = await startWindowManager();
  });
  after(() => wm?.stop());

  test('Ctrl+Q writes the state; the next start has the same size and position', async () => {
    const home = userHome();
    let app = await startSkvo({ env: home.env });
    try {
      assert.equal(fileExists(home.stateFile), false, 'nothing is written before exit');
      await app.setWindowRect({ x: 140, y: 90, width: 820, height: 610 });
      const placed = await app.windowRect();
      assert.equal(placed.width, 820);
      assert.equal(placed.height, 610);
      const saved = await quitWithCtrlQ(app, home);
      assert.deepEqual(Object.keys(saved), ['main']);
      assert.equal(saved.main.width, 820);
      assert.equal(saved.main.height, 610);
      assert.equal(saved.main.maximized, false);
      assert.equal(saved.main.fullscreen, false);

      app = await startSkvo({ env: home.env });
      assert.deepEqual(await app.windowRect(), placed);
    } finally {
      await app.close();
    }
  });

  test('a maximized window comes back maximized and keeps its normal size', async () => {
    const home = userHome();
    let app = await startSkvo({ env: home.env });
    try {
      await app.setWindowRect({ x: 60, y: 50, width: 700, height: 500 });
      await pressKeys('super+Up');
      await waitFor(async () => (await app.windowRect()).width > 1000, {
        what: 'maximized',
      });
      const saved = await quitWithCtrlQ(app, home);
      assert.equal(saved.main.maximized, true);
      assert.equal(saved.main.width, 700, 'the size to return to, not the maximized one');
      assert.equal(saved.main.height, 500);

      app = await startSkvo({ env: home.env });
      await waitFor(async () => (await app.windowRect()).width > 1000, {
        what: 'the window maximized again',
      });
      const again = await quitWithCtrlQ(app, home);
      assert.equal(again.main.maximized, true);
      assert.equal(again.main.width, 700);
    } finally {
      await app.close();
    }
  });

  test('F11 switches full screen, which the next start restores; Ctrl+W closes', async () => {
    const home = userHome();
    let app = await startSkvo({ env: home.env });
    try {
      await app.setWindowRect({ x: 30, y: 40, width: 760, height: 560 });
      await pressKeys('F11');
      await waitFor(async () => (await app.windowRect()).height === 800, {
        what: 'full screen',
      });
      const saved = await quitWithCtrlQ(app, home);
      assert.equal(saved.main.fullscreen, true);
      assert.equal(saved.main.width, 760);

      app = await startSkvo({ env: home.env });
      await waitFor(async () => (await app.windowRect()).height === 800, {
        what: 'full screen again',
      });
      await pressKeys('F11');
      await waitFor(async () => (await app.windowRect()).height === 560, {
        what: 'the normal size back',
      });
      await pressKeys('ctrl+w');
      await programEnded(app);
      await app.close();
      // Closing the last window ends the program the same way, state written.
      await waitFor(() => home.readState().main.fullscreen === false, {
        what: 'the state written on close',
      });
    } finally {
      await app.close();
    }
  });

  test('a corrupt or truncated state file opens the window at 960 x 680', async () => {
    for (const text of ['{"main": {"width": 700, "hei', '\u0000\u0001garbage', '']) {
      const home = userHome();
      home.writeState(text);
      const app = await startSkvo({ env: home.env });
      try {
        const rect = await app.windowRect();
        assert.equal(rect.width, 960, JSON.stringify(text));
        assert.equal(rect.height, 680, JSON.stringify(text));
      } finally {
        await app.close();
      }
    }
  });

  test("the page's local storage survives a restart", async () => {
    const home = userHome();
    let app = await startSkvo({ env: home.env });
    try {
      // A key of the test's own: the page rewrites its settings as it starts.
      await app.execute('localStorage.setItem("skvo-restart-probe", "kept");');
      await quitWithCtrlQ(app, home);
      app = await startSkvo({ env: home.env });
      assert.equal(await app.execute('return localStorage.getItem("skvo-restart-probe");'), 'kept');
    } finally {
      await app.close();
    }
  });
});
