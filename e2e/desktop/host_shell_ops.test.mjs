// The window-shell operations in the real program: native title, the native
// open and save dialogs (answered by a stand-in file chooser portal on the
// test's own bus), the write scope of the save dialog, and file drops from
// another X client.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  readFileSync,
  realpathSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { fileChooserPortal } from '../../testkit/desktop/fakePortals.mjs';
import {
  makeTempDir,
  nativeTitles,
  repoRoot,
  startSkvo,
  waitFor,
  xdotool,
} from '../../testkit/desktop/harness.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

describe('window shell operations', () => {
  let app;
  let dir;
  // The open dialog answers the path written here when it is asked; empty: cancelled.
  let openChoice;
  let log;
  // What the program asked the file chooser, one request a line.
  const requests = () =>
    existsSync(log)
      ? readFileSync(log, 'utf8')
          .split('\n')
          .filter(Boolean)
          .map((line) => JSON.parse(line))
      : [];
  before(async () => {
    dir = realpathSync(makeTempDir());
    const portal = makeTempDir('skvo-portal-');
    openChoice = join(portal, 'open-choice');
    log = join(portal, 'requests.jsonl');
    app = await startSkvo({
      env: fileChooserPortal(join(portal, 'data'), { saveFolder: dir, log, openChoice }),
    });
  });
  after(() => app?.close());

  test('window_set_title sets the native title of the window', async () => {
    const title = `notes ${process.pid}.md — SKVO`;
    assert.equal(nativeTitles().includes(title), false);
    // The viewer sets its own title once at start-up, perhaps after this call;
    // setting it again until it shows keeps the test independent of that.
    await waitFor(
      async () => {
        const answer = await app.invoke('window_set_title', { title });
        assert.deepEqual(answer, { ok: true, value: null });
        return nativeTitles().includes(title);
      },
      { what: 'the native title' },
    );
    const missing = await app.invoke('window_set_title', {});
    assert.equal(missing.ok, false);
    assert.match(missing.error, /window_set_title.*title/);
  });

  test('the open dialog answers the chosen path, or null when cancelled', async () => {
    const doc = join(dir, 'chosen doc.md');
    writeFileSync(doc, '# chosen');
    const filters = [{ name: 'Markdown', extensions: ['md', 'markdown', 'mdown', 'mkd', 'txt'] }];
    writeFileSync(openChoice, doc);
    assert.deepEqual(await app.invoke('dialog_open', { filters }), { ok: true, value: doc });

    writeFileSync(openChoice, '');
    assert.deepEqual(await app.invoke('dialog_open', { filters }), { ok: true, value: null });
    // Both were the program's open dialog, offering the page's filter.
    const asked = requests().map(({ method, title, filters: offered }) => [
      method,
      title,
      offered.map(([name, patterns]) => [name, patterns.length]),
    ]);
    assert.deepEqual(asked, [
      ['OpenFile', 'Open', [['Markdown', 5]]],
      ['OpenFile', 'Open', [['Markdown', 5]]],
    ]);
  });

  test('only a file chosen in the save dialog may be written, with exactly the bytes', async () => {
    const target = join(dir, 'export.html');
    const other = join(dir, 'other.html');
    const early = await app.invoke('fs_write_text_file', { path: target, text: 'x' });
    assert.equal(early.ok, false);
    assert.match(early.error, /^fs_write_text_file: writing to .*export\.html is not allowed/);

    // The dialog proposes the name in its folder; the stand-in accepts the proposal.
    const answer = await app.invoke('dialog_save', { defaultPath: target });
    assert.equal(answer.ok, true);
    assert.equal(answer.value.path, target);
    const { method, title, current_name, current_folder } = requests().at(-1);
    assert.deepEqual(
      [method, title, current_name, current_folder],
      ['SaveFile', 'Save', 'export.html', dir],
    );
    const { token } = answer.value;

    // A private file saved over stays private, through both kinds of write.
    writeFileSync(target, 'secret');
    chmodSync(target, 0o600);

    assert.deepEqual(await app.invoke('fs_write_text_file', { path: target, text: '<p>é ✓</p>' }), {
      ok: true,
      value: null,
    });
    assert.equal(readFileSync(target, 'utf8'), '<p>é ✓</p>');
    assert.equal(statSync(target).mode & 0o777, 0o600);
    // A long file comes in pieces at their offsets and lands whole with the last.
    const bytes = Buffer.from([0, 0xff, 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a]);
    const piece = (offset, part, more) =>
      app.invoke('fs_write_file', { token, offset, base64: part.toString('base64'), more });
    assert.deepEqual(await piece(0, bytes, true), { ok: true, value: null });
    assert.equal(readFileSync(target, 'utf8'), '<p>é ✓</p>');
    assert.deepEqual(await piece(bytes.length, Buffer.from('tail'), false), {
      ok: true,
      value: null,
    });
    assert.deepEqual(readFileSync(target), Buffer.concat([bytes, Buffer.from('tail')]));
    assert.equal(statSync(target).mode & 0o777, 0o600);

    // The token wrote its one file; no other write goes under it.
    const refused = await app.invoke('fs_write_file', { token, offset: 0, base64: 'eA==' });
    assert.equal(refused.ok, false);
    // The late piece learns that its write has ended, and how.
    assert.match(refused.error, /^fs_write_file: the write of .*export\.html already ended/);
    assert.deepEqual(readFileSync(target), Buffer.concat([bytes, Buffer.from('tail')]));
    const elsewhere = await app.invoke('fs_write_text_file', { path: other, text: 'x' });
    assert.equal(elsewhere.ok, false);
    assert.equal(existsSync(other), false);
  });

  test('a file dropped from another program is reported and never navigates the view', async () => {
    await app.setWindowRect({ x: 300, y: 0, width: 960, height: 680 });
    const dropped = join(dir, 'dropped.md');
    writeFileSync(dropped, '# dropped');
    await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.__drops = [];
      window.__SKVO_IPC__.listen('window-drop', (e) => window.__drops.push(e.payload)).then(() => done(true));
    `);
    const href = await app.execute('return location.href;');
    const source = spawn(
      '/usr/bin/python3',
      [
        join(repoRoot, 'e2e/desktop/host_drag_source.py'),
        pathToFileURL(dropped).href,
        'https://example.org/not-a-file.md',
      ],
      { stdio: ['ignore', 'pipe', 'inherit'] },
    );
    let said = '';
    source.stdout.on('data', (chunk) => (said += chunk));
    try {
      await waitFor(() => said.includes('ready'), { what: 'the drag source' });
      const drops = () => app.execute('return window.__drops;');
      const types = async () => (await drops()).map((drop) => drop.type);
      const glide = async (from, to) => {
        for (let step = 1; step <= 10; step += 1) {
          const x = Math.round(from[0] + ((to[0] - from[0]) * step) / 10);
          const y = Math.round(from[1] + ((to[1] - from[1]) * step) / 10);
          xdotool('mousemove', String(x), String(y));
          await sleep(50);
        }
      };
      xdotool('mousemove', '100', '100');
      await sleep(200);
      xdotool('mousedown', '1');
      await glide([100, 100], [780, 340]);
      await waitFor(async () => (await types()).includes('enter'), { what: 'enter' });
      await glide([780, 340], [100, 100]);
      await waitFor(async () => (await types()).includes('leave'), { what: 'leave' });
      await glide([100, 100], [700, 300]);
      await waitFor(async () => (await types()).filter((t) => t === 'enter').length === 2, {
        what: 'the second enter',
      });
      xdotool('mouseup', '1');
      await waitFor(async () => (await types()).includes('drop'), { what: 'drop' });
      await waitFor(() => said.includes('finished'), { what: 'the end of the drag' });

      const all = await drops();
      const seen = all.map((drop) => drop.type).filter((type, i, list) => type !== list[i - 1]);
      assert.deepEqual(seen, ['enter', 'over', 'leave', 'enter', 'over', 'drop']);
      for (const drop of all) {
        const expected = drop.type === 'enter' || drop.type === 'drop' ? [dropped] : [];
        assert.deepEqual(drop.paths, expected, drop.type);
      }
      await sleep(500);
      assert.equal(await app.execute('return location.href;'), href);
    } finally {
      source.kill();
    }
  });
});
