import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, realpathSync, renameSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';

// Collects host events in the page, as the viewer will.
const recordEvents = (app) =>
  app.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.__events = [];
    Promise.all(['open-file', 'file-changed'].map((name) =>
      window.__SKVO_IPC__.listen(name, (e) => window.__events.push([e.event, e.payload]))))
      .then(() => done(true));
  `);
const events = (app) => app.execute('return window.__events;');

describe('host commands in the running program', () => {
  let app;
  let dir;
  before(async () => {
    dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, 'first.md'), '# First\n');
    app = await startSkvo({ args: ['first.md'], cwd: dir });
    await recordEvents(app);
    // The viewer takes the launch queue once, at start-up, and opens its first path. Once that
    // document shows, the queue is the test's alone, so what it reads below is exact.
    await waitFor(
      () => app.execute(`return document.querySelector('article.vq-content h1')?.textContent;`),
      { what: 'the launch path opened by the viewer' },
    ).then((heading) => assert.equal(heading, 'First'));
  });
  after(() => app?.close());

  test('a second start hands its paths over, resolved against its own directory', async () => {
    const elsewhere = join(dir, 'sub');
    mkdirSync(elsewhere);
    const second = await startSecondInstance(app, ['b.md', 'notes.txt'], elsewhere);
    assert.equal(second.code, 0, second.stderr);
    assert.match(second.stderr, /\[SKVO\] CLI arg: b\.md/);
    const expected = join(elsewhere, 'b.md');
    await waitFor(async () => (await events(app)).some(([, p]) => p === expected), {
      what: 'open-file',
    });
    assert.deepEqual(await events(app), [['open-file', expected]]);
    assert.match(app.stderr, /\[SKVO\] Open: ".*b\.md" → ".*b\.md"/);
    // The launch path went to the viewer's start-up take; the handed-over path is queued
    // after it, and taking empties the queue.
    assert.deepEqual((await app.invoke('take_pending_open', {})).value, [expected]);
    assert.deepEqual((await app.invoke('take_pending_open', {})).value, []);
  });

  test('an open request for file URLs is logged, announced and queued in order', async () => {
    const before = (await events(app)).length;
    const bus = app.busAddress();
    const call = spawnSync(
      'gdbus',
      [
        'call',
        '--session',
        '--dest',
        'com.skvo.app',
        '--object-path',
        '/com/skvo/app',
        '--method',
        'org.freedesktop.Application.Open',
        "['file:///docs/My%20Notes.md', 'file:///docs/%E7%AC%94%E8%AE%B0.md']",
        '{}',
      ],
      { env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus }, encoding: 'utf8' },
    );
    assert.equal(call.status, 0, call.stderr);
    await waitFor(async () => (await events(app)).length >= before + 2, { what: 'open-file' });
    assert.deepEqual((await events(app)).slice(before), [
      ['open-file', '/docs/My Notes.md'],
      ['open-file', '/docs/笔记.md'],
    ]);
    assert.ok(
      app.stderr.includes('[SKVO] Open: "file:///docs/My%20Notes.md" → "/docs/My Notes.md"'),
      app.stderr,
    );
    assert.deepEqual((await app.invoke('take_pending_open', {})).value, [
      '/docs/My Notes.md',
      '/docs/笔记.md',
    ]);
  });

  test('a watched file that changes on disk is reported with its path', async () => {
    const doc = join(dir, 'watched.md');
    writeFileSync(doc, '# one');
    utimesSync(doc, new Date('2020-01-01T00:00:00Z'), new Date('2020-01-01T00:00:00Z'));
    assert.deepEqual(await app.invoke('watch_file', { path: doc }), { ok: true, value: null });
    // The watcher's first reading only sets its baseline, and when it happens is up to
    // the scheduler, so the document is saved again (new content, new time, replaced in
    // one step as editors do) until the page hears of it.
    const changed = async () => (await events(app)).filter((e) => e[0] === 'file-changed');
    for (let save = 0; save < 20 && (await changed()).length === 0; save += 1) {
      const staged = join(dir, 'watched.md.tmp');
      writeFileSync(staged, `# save ${save}`);
      renameSync(staged, doc);
      await waitFor(async () => (await changed()).length > 0, { timeoutMs: 1500 }).catch(() => {});
    }
    const reported = await changed();
    assert.ok(reported.length > 0, 'no file-changed event');
    assert.deepEqual(new Set(reported.map(([, path]) => path)), new Set([doc]));
  });

  test('images beside the document resolve; everything else is refused', async () => {
    const docDir = join(dir, 'doc');
    mkdirSync(join(docDir, 'images'), { recursive: true });
    const png = Buffer.from('89504e470d0a1a0a', 'hex');
    writeFileSync(join(docDir, 'images', 'a.png'), png);
    const mdPath = join(docDir, 'readme.md');
    const cases = [
      [
        'images/a.png',
        { ok: true, value: { data_url: `data:image/png;base64,${png.toString('base64')}` } },
      ],
      ['../x.png', { ok: false, error: '资源不在当前文档目录范围内', errorType: 'string' }],
      ['%FF.png', { ok: false, error: '非法路径(路径穿越被阻止)', errorType: 'string' }],
      ['missing.png', { ok: false, error: '资源不存在: missing.png', errorType: 'string' }],
    ];
    for (const [relPath, expected] of cases) {
      assert.deepEqual(await app.invoke('read_asset', { mdPath, relPath }), expected, relPath);
    }
    rmSync(docDir, { recursive: true });
  });

  test('only web and mail links go to the system', async () => {
    assert.deepEqual(await app.invoke('open_external', { url: 'ftp://x' }), {
      ok: false,
      error: '已阻止非白名单协议链接: ftp://x',
      errorType: 'string',
    });
  });
});
