// Drives the real build/skvo through WebKitWebDriver in automation mode. Each
// started program gets its own D-Bus session bus and its own XDG folders, so
// no test can hand its arguments to another test's instance.
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  writeFileSync,
} from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor } from '../waitFor.mjs';

export { waitFor };

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// SKVO_BINARY lets a private build folder be tested without touching build/.
export const skvoBinary = process.env.SKVO_BINARY ?? join(repoRoot, 'build/skvo');

async function freePort() {
  return new Promise((done, fail) => {
    const server = net.createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

export function makeTempDir(prefix = 'skvo-e2e-') {
  return mkdtempSync(join(tmpdir(), prefix));
}

async function webdriver(port, method, path, body) {
  const response = await fetch(`http://127.0.0.1:${port}${path}`, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
  return json.value;
}

export async function startSkvo({
  args = [],
  cwd = repoRoot,
  env: extraEnv = {},
  binary = skvoBinary,
  // When the started program counts as ready; another program than SKVO has no bridge.
  ready = 'return document.readyState === "complete" && typeof window.__SKVO_IPC__ === "object";',
} = {}) {
  const home = makeTempDir();
  for (const sub of ['config', 'data', 'cache']) mkdirSync(join(home, sub));
  const busFile = join(home, 'bus-address');
  const port = await freePort();
  const env = {
    ...process.env,
    SKVO_AUTOMATION: '1',
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    ...extraEnv,
  };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const driver = spawn(
    'dbus-run-session',
    [
      '--',
      'sh',
      '-c',
      'printf %s "$DBUS_SESSION_BUS_ADDRESS" > "$0"; exec WebKitWebDriver --port="$1"',
      busFile,
      String(port),
    ],
    { env, cwd, stdio: ['ignore', 'pipe', 'pipe'], detached: true },
  );
  let stderr = '';
  driver.stderr.on('data', (chunk) => (stderr += chunk));
  driver.stdout.on('data', (chunk) => (stderr += chunk));

  await waitFor(
    async () => {
      try {
        return (await webdriver(port, 'GET', '/status')).ready !== undefined;
      } catch {
        return false;
      }
    },
    { what: 'WebKitWebDriver' },
  );
  const session = await webdriver(port, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        browserName: 'skvo',
        'webkitgtk:browserOptions': { binary, args },
      },
    },
  });
  let id = session.sessionId;
  let webdriverPort = port;
  const drivers = [driver];
  const app = {
    home,
    env,
    // The process group of the session: its bus, WebKitWebDriver, the program and its helpers.
    processGroup: driver.pid,
    get stderr() {
      return stderr;
    },
    busAddress: () => (existsSync(busFile) ? readFileSync(busFile, 'utf8') : ''),
    windowRect: () => webdriver(webdriverPort, 'GET', `/session/${id}/window/rect`),
    setWindowRect: (rect) => webdriver(webdriverPort, 'POST', `/session/${id}/window/rect`, rect),
    // WebDriver key actions: real key presses through the web view, modifiers included.
    keys: (...actions) =>
      webdriver(webdriverPort, 'POST', `/session/${id}/actions`, {
        actions: [{ type: 'key', id: 'keyboard', actions }],
      }),
    // WebKitWebDriver's screenshot waits for a composited frame: it answers only when the
    // program runs with SKVO_COMPOSITING=1 (the page is drawn without the compositor).
    screenshot: () => webdriver(webdriverPort, 'GET', `/session/${id}/screenshot`),
    execute: (script, ...scriptArgs) =>
      webdriver(webdriverPort, 'POST', `/session/${id}/execute/sync`, { script, args: scriptArgs }),
    executeAsync: (script, ...scriptArgs) =>
      webdriver(webdriverPort, 'POST', `/session/${id}/execute/async`, {
        script,
        args: scriptArgs,
      }),
    // A real mouse click in the middle of the first element matching the CSS selector.
    async click(selector) {
      const found = await webdriver(webdriverPort, 'POST', `/session/${id}/element`, {
        using: 'css selector',
        value: selector,
      });
      const element = Object.values(found)[0];
      return webdriver(webdriverPort, 'POST', `/session/${id}/element/${element}/click`, {});
    },
    // Calls a host command through the page's bridge; answers {ok, value} or
    // {ok: false, error, errorType} exactly as the page would see it.
    invoke: (command, commandArgs) =>
      app.executeAsync(
        `const done = arguments[arguments.length - 1];
         window.__SKVO_IPC__.invoke(arguments[0], arguments[1]).then(
           (value) => done({ ok: true, value }),
           (error) => done({ ok: false, error, errorType: typeof error }));`,
        command,
        commandArgs,
      ),
    // WebKitWebDriver ends its session when the page's web process ends; the program lives on
    // and loads its page again. A second driver attaches to the running program through its
    // inspector server, and the calls above go to that session from then on.
    async reattach() {
      const table = spawnSync('pgrep', ['-g', String(driver.pid), '-x', 'skvo'], {
        encoding: 'utf8',
      });
      const pid = table.stdout.split('\n').find(Boolean);
      const environment = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
      const target = environment
        .find((entry) => entry.startsWith('WEBKIT_INSPECTOR_SERVER='))
        ?.slice('WEBKIT_INSPECTOR_SERVER='.length);
      if (!target) throw new Error('the program has no inspector server to attach to');
      const next = await freePort();
      const attached = spawn('WebKitWebDriver', [`--port=${next}`, `--target=${target}`], {
        env,
        stdio: ['ignore', 'pipe', 'pipe'],
        detached: true,
      });
      attached.stderr.on('data', (chunk) => (stderr += chunk));
      drivers.push(attached);
      await waitFor(
        async () => {
          try {
            return (await webdriver(next, 'GET', '/status')).ready !== undefined;
          } catch {
            return false;
          }
        },
        { what: 'the attached WebKitWebDriver' },
      );
      const again = await webdriver(next, 'POST', '/session', {
        capabilities: { alwaysMatch: { browserName: 'skvo' } },
      });
      webdriverPort = next;
      id = again.sessionId;
    },
    async close() {
      try {
        await webdriver(webdriverPort, 'DELETE', `/session/${id}`);
      } catch {
        // the program may already be gone
      }
      for (const started of drivers) {
        try {
          process.kill(-started.pid, 'SIGTERM');
        } catch {
          // already ended
        }
      }
    },
  };
  await waitFor(() => app.execute(ready), { what: 'the page and its bridge' });
  return app;
}

// A stand-in for the system's xdg-open that records each call's arguments, one
// JSON array per line, so tests see exactly what the program handed over.
export function fakeOpener() {
  const dir = makeTempDir('skvo-opener-');
  const log = join(dir, 'calls.jsonl');
  const script = join(dir, 'xdg-open');
  writeFileSync(
    script,
    `#!/usr/bin/env node\nrequire('node:fs').appendFileSync(${JSON.stringify(log)}, JSON.stringify(process.argv.slice(2)) + '\\n');\n`,
  );
  chmodSync(script, 0o755);
  return {
    path: `${dir}:${process.env.PATH}`,
    calls: () =>
      existsSync(log)
        ? readFileSync(log, 'utf8')
            .trim()
            .split('\n')
            .filter(Boolean)
            .map((line) => JSON.parse(line))
        : [],
  };
}

// Starts the program a second time on the first one's bus, as a user would.
export function startSecondInstance(app, args, cwd) {
  return new Promise((done) => {
    const child = spawn(skvoBinary, args, {
      cwd,
      env: { ...app.env, SKVO_AUTOMATION: '', DBUS_SESSION_BUS_ADDRESS: app.busAddress() },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const timer = setTimeout(() => child.kill('SIGKILL'), 20000);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      done({ code, signal, stderr });
    });
  });
}

// Runs xdotool on the test display; answers its standard output, trimmed.
export function xdotool(...args) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8', timeout: 20000 });
  if (run.status !== 0 && !(args[0] === 'search' && run.status === 1)) {
    throw new Error(`xdotool ${args.join(' ')}: ${run.stderr}`);
  }
  return run.stdout.trim();
}

// X windows whose native title is exactly `title` (none: an empty list).
export function windowsTitled(title) {
  const escaped = title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  return xdotool('search', '--name', `^${escaped}$`).split('\n').filter(Boolean);
}

// The UTF-8 native titles of the program's X windows.
export function nativeTitles() {
  return xdotool('search', '--class', 'skvo')
    .split('\n')
    .filter(Boolean)
    .map((id) => spawnSync('xprop', ['-id', id, '_NET_WM_NAME'], { encoding: 'utf8' }).stdout)
    .map((line) => /= "(.*)"\s*$/.exec(line))
    .filter(Boolean)
    .map((match) => JSON.parse(`"${match[1]}"`));
}
