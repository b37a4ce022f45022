import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { programWindow, xdotool } from './config_support.mjs';

const refusal = (operation) => `operation "${operation}" is not permitted for window "main"`;

describe('page permissions and the window title', () => {
  let app;
  let dir;
  before(async () => {
    dir = makeTempDir();
    writeFileSync(join(dir, 'notes.md'), '# Notes\n\nSome text.\n');
    app = await startSkvo({ args: [join(dir, 'notes.md')] });
  });
  after(() => app?.close());

  test('operations outside the permission table are refused with a text naming them', async () => {
    for (const [operation, args] of [
      ['window_close', {}],
      ['window_set_size', { width: 10, height: 10 }],
      ['fs_read_file', { path: '/etc/passwd' }],
      ['shell_execute', { program: 'sh' }],
    ]) {
      const answer = await app.invoke(operation, args);
      if (operation === 'fs_read_file') {
        // Allowed by the table but not built: the bridge does not know it.
        assert.equal(answer.ok, false);
        assert.notEqual(answer.error, refusal(operation));
        assert.match(answer.error, /fs_read_file/);
        continue;
      }
      assert.deepEqual(answer, {
        ok: false,
        error: refusal(operation),
        errorType: 'string',
      });
    }
  });

  test('a write to a path the save dialog never returned is refused', async () => {
    const target = join(dir, 'elsewhere.html');
    for (const [operation, args] of [
      ['fs_write_text_file', { path: target, text: '<p>x</p>' }],
      ['fs_write_file', { path: target, token: 'w1', offset: 0, base64: 'eA==' }],
    ]) {
      const answer = await app.invoke(operation, args);
      assert.equal(answer.ok, false, operation);
      assert.match(answer.error, new RegExp(operation), answer.error);
    }
    assert.equal(existsSync(target), false);
  });

  test('the native title follows the page', async () => {
    const window = await programWindow();
    const title = await waitFor(
      async () => {
        const text = await app.execute('return document.title;');
        return text && text !== 'SKVO' ? text : null;
      },
      { what: 'the page to name the open document' },
    );
    assert.match(title, /notes/);
    await waitFor(() => xdotool('getwindowname', window).out === title, {
      what: `the window title ${title}`,
    });
    assert.deepEqual(await app.invoke('window_set_title', { title: 'Zweites Fenster — 标题' }), {
      ok: true,
      value: null,
    });
    await waitFor(() => xdotool('getwindowname', window).out === 'Zweites Fenster — 标题', {
      what: 'the title set through the bridge',
    });
  });
});
