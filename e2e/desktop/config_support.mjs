// Helpers of the configuration tests: one set of XDG folders kept across
// restarts, a window manager (maximizing and key focus need one), key presses
// through the X server, and the window-state file.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { makeTempDir, waitFor } from '../../testkit/desktop/harness.mjs';

export const STATE_FILE = ['com.skvo.app', '.window-state.json'];

// XDG folders that outlive one run of the program, as a user's do.
export function userHome() {
  const home = makeTempDir('skvo-config-');
  const env = {};
  for (const [name, sub] of [
    ['XDG_CONFIG_HOME', 'config'],
    ['XDG_DATA_HOME', 'data'],
    ['XDG_CACHE_HOME', 'cache'],
  ]) {
    mkdirSync(join(home, sub));
    env[name] = join(home, sub);
  }
  const stateFile = join(env.XDG_CONFIG_HOME, ...STATE_FILE);
  return {
    env,
    stateFile,
    readState: () => JSON.parse(readFileSync(stateFile, 'utf8')),
    writeState: (text) => {
      mkdirSync(join(env.XDG_CONFIG_HOME, STATE_FILE[0]), { recursive: true });
      writeFileSync(stateFile, text);
    },
  };
}

export function xdotool(...args) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  return {
    ok: run.status === 0,
    out: run.stdout.trim(),
    err: run.stderr.trim(),
  };
}

// Openbox for the duration of a test file; the other desktop tests run without
// one. Super+Up maximizes, as on many desktops.
const OPENBOX_CONFIG = `<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew></focus>
  <keyboard>
    <keybind key="W-Up"><action name="ToggleMaximize"/></keybind>
  </keyboard>
</openbox_config>
`;

export async function startWindowManager() {
  const config = join(makeTempDir('skvo-wm-'), 'rc.xml');
  writeFileSync(config, OPENBOX_CONFIG);
  const wm = spawn('openbox', ['--sm-disable', '--config-file', config], {
    stdio: 'ignore',
  });
  await waitFor(() => xdotool('get_num_desktops').ok, {
    what: 'the window manager',
    timeoutMs: 60000,
  });
  return {
    stop: () =>
      new Promise((done) => {
        if (wm.exitCode !== null) return done();
        wm.once('exit', done);
        wm.kill('SIGTERM');
      }),
  };
}

// The program's top-level window (the web view's own X window is not mapped by name).
export async function programWindow() {
  return waitFor(
    () => {
      const found = xdotool('search', '--onlyvisible', '--class', '^skvo$');
      return found.ok && found.out ? found.out.split('\n')[0] : null;
    },
    { what: 'the program window' },
  );
}

export async function pressKeys(keys) {
  const window = await programWindow();
  const pressed = xdotool('windowactivate', '--sync', window, 'key', '--clearmodifiers', keys);
  if (!pressed.ok) throw new Error(`xdotool: ${pressed.err}`);
}

// Waits until the program is gone: its window disappears.
export async function programGone() {
  await waitFor(() => !xdotool('search', '--onlyvisible', '--class', '^skvo$').out, {
    what: 'the program to exit',
  });
}

// The program's own processes: the host and its engine's helpers (the session's bus, the
// accessibility bus and the driver share the process group and stay).
const PROGRAM_PROCESS = /^(skvo|WebKit(Network|Web)Pro)/;

/** Whether a process of the program still runs (not reaped). */
function programProcessesLeft(app) {
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue;
    }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(group) === app.processGroup && state !== 'Z' && PROGRAM_PROCESS.test(name)) {
      return true;
    }
  }
  return false;
}

/**
 * Waits until the program has ended of itself, its engine's helper processes too: the page's
 * storage is written by one of them on its way out, which the end of the test's session would
 * otherwise cut short.
 */
export async function programEnded(app) {
  await programGone();
  await waitFor(() => !programProcessesLeft(app), {
    what: "the program's processes to end",
  });
}

export const fileExists = existsSync;
