import assert from 'node:assert/strict';
import { realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

describe('start-up and the bridge', () => {
  let app;
  let cwd;
  before(async () => {
    // a.md exists where the program starts, so the viewer can open it if it takes the queue.
    cwd = realpathSync(makeTempDir());
    writeFileSync(join(cwd, 'a.md'), '# From the queue\n');
    app = await startSkvo({ args: ['a.md', 'notes.txt', 'B.MARKDOWN', '--verbose'], cwd });
  });
  after(() => app?.close());

  test('every argument is logged in order and only Markdown paths are queued', async () => {
    const lines = app.stderr.split('\n').filter((line) => line.startsWith('[SKVO] CLI arg: '));
    assert.deepEqual(lines, [
      '[SKVO] CLI arg: a.md',
      '[SKVO] CLI arg: notes.txt',
      '[SKVO] CLI arg: B.MARKDOWN',
      '[SKVO] CLI arg: --verbose',
    ]);
    // The queue is taken once, by this test or by the viewer's own start-up poll, which
    // then opens the first path.
    const taken = (await app.invoke('take_pending_open', {})).value;
    if (taken.length > 0) {
      // Made absolute against the folder the program started in.
      assert.deepEqual(taken, [join(cwd, 'a.md'), join(cwd, 'B.MARKDOWN')]);
    } else {
      const heading = () =>
        app.execute(`return document.querySelector('article.vq-content h1')?.textContent;`);
      await waitFor(async () => (await heading()) === 'From the queue', {
        what: 'the viewer opening a.md',
      });
    }
    assert.deepEqual(await app.invoke('take_pending_open', {}), { ok: true, value: [] });
  });

  test('the window opens at 960 x 680 and cannot be made smaller than 480 x 360', async () => {
    const first = await app.windowRect();
    assert.equal(first.width, 960);
    assert.equal(first.height, 680);
    await app.setWindowRect({ width: 200, height: 150 });
    const shrunk = await app.windowRect();
    assert.ok(shrunk.width >= 480 && shrunk.height >= 360, JSON.stringify(shrunk));
  });

  test('read_markdown decodes the four charsets', async () => {
    const dir = makeTempDir();
    const text = '# 标题 Überschrift\n';
    const utf16 = (bigEndian) => {
      const le = Buffer.from(text, 'utf16le');
      return bigEndian ? Buffer.from(le).swap16() : le;
    };
    const files = [
      ['utf8.md', Buffer.from(text, 'utf8'), 'UTF-8', text],
      ['le.md', Buffer.concat([Buffer.from([0xff, 0xfe]), utf16(false)]), 'UTF-16LE', text],
      ['be.md', Buffer.concat([Buffer.from([0xfe, 0xff]), utf16(true)]), 'UTF-16BE', text],
      ['gbk.md', Buffer.from([0x23, 0x20, 0xd6, 0xd0, 0xce, 0xc4]), 'GB18030(gb18030)', '# 中文'],
    ];
    for (const [name, bytes, encoding, content] of files) {
      const path = join(dir, name);
      writeFileSync(path, bytes);
      const answer = await app.invoke('read_markdown', { path });
      assert.equal(answer.ok, true, `${name}: ${answer.error}`);
      // Key order as the page sees it (the WebDriver answer does not keep it).
      const keys = await app.executeAsync(
        `const done = arguments[arguments.length - 1];
         window.__SKVO_IPC__.invoke('read_markdown', { path: arguments[0] })
           .then((value) => done(Object.keys(value)));`,
        path,
      );
      assert.deepEqual(keys, ['path', 'name', 'dir', 'content', 'encoding', 'size', 'modified_at']);
      assert.equal(answer.value.encoding, encoding, name);
      assert.equal(answer.value.content, content, name);
      assert.equal(answer.value.name, name);
      assert.equal(answer.value.dir, dir);
      assert.equal(answer.value.size, bytes.length);
    }
  });

  test('failures reach the page as plain strings', async () => {
    const missing = await app.invoke('read_markdown', { path: '/no/such/skvo-doc.md' });
    assert.equal(missing.ok, false);
    assert.equal(missing.errorType, 'string');
    assert.match(missing.error, /^无法读取文件: ./);

    const unknown = await app.invoke('Read_markdown', { path: '/x.md' });
    assert.equal(unknown.ok, false);
    assert.equal(unknown.errorType, 'string');
    assert.match(unknown.error, /Read_markdown/);

    const badArgument = await app.invoke('read_asset', { md_path: '/d/a.md', relPath: 'x.png' });
    assert.equal(badArgument.ok, false);
    assert.equal(badArgument.errorType, 'string');
    assert.match(badArgument.error, /mdPath/);
    assert.match(badArgument.error, /read_asset/);
  });

  test('the page runs under the script policy and the bridge global is frozen', async () => {
    const result = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      let violation = null;
      document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; });
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.head.appendChild(script);
      setTimeout(() => done({
        inlineRan: window.__inlineRan === true,
        violation,
        frozen: Object.isFrozen(window.__SKVO_IPC__),
        moduleScript: !!document.querySelector('script[type="module"][src]'),
        root: !!document.getElementById('root'),
      }), 300);
    `);
    assert.equal(result.inlineRan, false);
    assert.match(String(result.violation), /script-src/);
    assert.equal(result.frozen, true);
    assert.equal(result.moduleScript, true);
    assert.equal(result.root, true);
  });
});
