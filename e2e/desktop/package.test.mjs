// The Debian package as a user gets it: built from the build folder by CPack,
// resolved by apt against the machine's archive, clean under lintian, and working
// from its own unpacked tree: the program starts to its home screen, and `gio
// open` (what a file manager does) hands it a document through the desktop entry
// and MIME package it ships. Nothing is installed on the machine.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readdirSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, skvoBinary, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const buildDir = dirname(realpathSync(skvoBinary));

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', timeout: 600000, ...options });
  const output = `${result.stdout ?? ''}${result.stderr ?? ''}`;
  assert.equal(result.status, 0, `${command} ${args.join(' ')} failed:\n${output}`);
  return output;
}

describe('the Debian package', () => {
  let work;
  let deb;
  let root;
  let app;
  before(() => {
    work = realpathSync(makeTempDir('skvo-package-'));
    const out = join(work, 'out');
    run('cpack', ['--config', join(buildDir, 'CPackConfig.cmake'), '-B', out]);
    const built = readdirSync(out).filter((name) => /^skvo_.*\.deb$/.test(name));
    assert.equal(built.length, 1, `packages written: ${built}`);
    deb = join(out, built[0]);
    root = join(work, 'root');
    run('dpkg-deb', ['-x', deb, root]);
  });
  after(async () => {
    await app?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  test('its fields: the libraries the program links, the fonts and xdg-utils', () => {
    const fields = run('dpkg-deb', ['-f', deb, 'Package', 'Architecture', 'Depends']);
    assert.match(fields, /^Package: skvo$/m);
    const depends = /^Depends: (.*)$/m.exec(fields)?.[1] ?? '';
    for (const name of [
      'libwebkit2gtk-4.1-0',
      'libgtk-3-0',
      'fonts-noto-color-emoji',
      'xdg-utils',
    ]) {
      assert.match(depends, new RegExp(`(^|, )${name}( |,|$)`), `Depends: ${depends}`);
    }
  });

  test('apt resolves it against the archive', () => {
    const plan = run('apt-get', ['install', '--simulate', '--no-install-recommends', deb]);
    assert.match(plan, /^Inst skvo /m, plan);
  });

  test('lintian reports no error and no warning', () => {
    run('lintian', ['--fail-on', 'error,warning', '--no-tag-display-limit', deb]);
  });

  test('its files are where a desktop looks for them', () => {
    const files = run('dpkg-deb', ['-c', deb]);
    for (const path of [
      './usr/bin/skvo',
      './usr/share/applications/com.skvo.app.desktop',
      './usr/share/mime/packages/com.skvo.app.xml',
      './usr/share/metainfo/com.skvo.app.metainfo.xml',
      './usr/share/icons/hicolor/48x48/apps/com.skvo.app.png',
      './usr/share/icons/hicolor/scalable/apps/com.skvo.app.svg',
      './usr/share/man/man1/skvo.1.gz',
      './usr/share/doc/skvo/copyright',
      './usr/share/doc/skvo/changelog.gz',
    ]) {
      assert.match(files, new RegExp(` ${path.replace(/[.+]/g, '\\$&')}$`, 'm'), path);
    }
  });

  test('unpacked, it starts to the home screen and takes a document from gio open', async () => {
    const share = join(root, 'usr/share');
    // What the dpkg triggers of shared-mime-info and desktop-file-utils do on an install.
    run('update-mime-database', [join(share, 'mime')]);
    run('update-desktop-database', [join(share, 'applications')]);
    const desktopEnv = {
      PATH: `${join(root, 'usr/bin')}:${process.env.PATH}`,
      XDG_DATA_DIRS: `${share}:/usr/share`,
      XDG_CURRENT_DESKTOP: 'GNOME',
    };
    app = await startSkvo({ binary: join(root, 'usr/bin/skvo'), env: desktopEnv });
    const home = () =>
      app.execute(`return {
        logo: document.querySelector('.home .logo')?.textContent ?? null,
        search: document.querySelector('.kbd-hints kbd')?.textContent ?? null,
      };`);
    await waitFor(async () => (await home()).logo !== null, { what: 'the home screen' });
    assert.deepEqual(await home(), { logo: '📄', search: 'Ctrl+F' });

    const dir = realpathSync(makeTempDir());
    const document = join(dir, 'handed over.md');
    writeFileSync(document, '# Handed over by the desktop\n');
    const desktop = { ...app.env, ...desktopEnv, SKVO_AUTOMATION: '' };
    desktop.DBUS_SESSION_BUS_ADDRESS = app.busAddress();
    const handlers = run('gio', ['mime', 'text/markdown'], { env: desktop });
    assert.match(handlers, /com\.skvo\.app\.desktop/, handlers);
    run('gio', ['open', document], { env: desktop, cwd: dir });
    await waitFor(
      () =>
        app.execute(
          `return document.querySelector('article.vq-content h1')?.textContent === 'Handed over by the desktop';`,
        ),
      { what: 'the document handed over by gio open' },
    );
  });
});
