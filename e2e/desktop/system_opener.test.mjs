import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { fakeOpener, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

describe('links handed to the system', () => {
  let app;
  let opener;
  before(async () => {
    opener = fakeOpener();
    app = await startSkvo({ env: { PATH: opener.path } });
  });
  after(() => app?.close());

  test('open_external passes the link unchanged as one argument', async () => {
    const url = 'HTTPS://Example.org/a b?q="x"&y=1';
    assert.deepEqual(await app.invoke('open_external', { url }), { ok: true, value: null });
    await waitFor(() => opener.calls().length === 1, { what: 'the opener' });
    assert.deepEqual(opener.calls(), [[url]]);
  });

  test('a click on a new-context web link goes to the system, other clicks do not', async () => {
    const before = opener.calls().length;
    await app.execute(`
      const add = (href, target) => {
        const a = document.createElement('a');
        a.href = href;
        if (target) a.target = target;
        a.textContent = href;
        document.body.appendChild(a);
        return a;
      };
      add('https://example.org/new', '_blank').click();
      add('ftp://example.org/file', '_blank').click();
      const handled = add('https://example.org/handled', '_blank');
      handled.addEventListener('click', (e) => e.preventDefault());
      handled.click();
    `);
    await waitFor(() => opener.calls().length > before, { what: 'the opener' });
    await new Promise((done) => setTimeout(done, 500));
    assert.deepEqual(opener.calls().slice(before), [['https://example.org/new']]);
  });

  test('alert returns at once and confirm answers a promise', async () => {
    const result = await app.execute(`
      const alerted = window.alert('hello');
      const confirmed = window.confirm('sure?');
      return { alerted: alerted === undefined, promise: typeof confirmed.then === 'function' };
    `);
    assert.deepEqual(result, { alerted: true, promise: true });
  });
});
