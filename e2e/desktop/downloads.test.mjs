// Downloads the page starts itself (an object URL behind a link with a file name, the way the
// exports save where the window has no save dialog) land in the user's download folder, in
// the real program: under their own name, then numbered, never overwritten, never outside.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

/** A home whose XDG user-dirs file names `downloads`, or none when `downloads` is unset. */
function homeWithDownloads(downloads) {
  const home = makeTempDir('skvo-downloads-home-');
  const config = join(home, '.config');
  mkdirSync(config);
  if (downloads) writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  return { home, env: { HOME: home, XDG_CONFIG_HOME: config } };
}

/** Makes the page download `text` as `name` through a link to an object URL. */
function pageDownload(app, name, text) {
  return app.execute(
    `const url = URL.createObjectURL(new Blob([arguments[1]], { type: 'text/plain' }));
     const link = document.createElement('a');
     link.href = url;
     link.download = arguments[0];
     document.body.append(link);
     link.click();
     link.remove();
     setTimeout(() => URL.revokeObjectURL(url), 8000);`,
    name,
    text,
  );
}

const filesIn = (folder) => (existsSync(folder) ? readdirSync(folder).sort() : []);

/** Waits until `folder` holds exactly `names` with a complete `text` in the last one. */
async function waitForFiles(folder, names, lastText) {
  await waitFor(
    () => {
      const files = filesIn(folder);
      return (
        JSON.stringify(files) === JSON.stringify([...names].sort()) &&
        readFileSync(join(folder, names.at(-1)), 'utf8') === lastText
      );
    },
    { timeoutMs: 20000, what: `${names.join(', ')} in ${folder} (found ${filesIn(folder)})` },
  );
}

describe('downloads inside the window', () => {
  let app;
  after(() => app?.close());

  test('land in the download folder, numbered when the name is taken', async () => {
    const downloads = join(makeTempDir('skvo-downloads-'), 'Saved files');
    const { home, env } = homeWithDownloads(downloads);
    app = await startSkvo({ env });

    await pageDownload(app, 'x.txt', 'first ü');
    await waitForFiles(downloads, ['x.txt'], 'first ü');
    await pageDownload(app, 'x.txt', 'second');
    await waitForFiles(downloads, ['x.txt', 'x (1).txt'], 'second');
    assert.equal(readFileSync(join(downloads, 'x.txt'), 'utf8'), 'first ü', 'overwritten');

    // A name that climbs out of the folder still lands inside it.
    await pageDownload(app, '../../escape.txt', 'kept inside');
    await waitFor(() => filesIn(downloads).length === 3, { what: 'the third download' });
    const [third] = filesIn(downloads).filter((name) => !name.startsWith('x'));
    assert.match(third, /escape\.txt$/);
    assert.equal(readFileSync(join(downloads, third), 'utf8'), 'kept inside');
    assert.deepEqual(
      filesIn(join(downloads, '..')).filter((name) => name.includes('escape')),
      [],
    );
    assert.ok(!existsSync(join(home, 'escape.txt')));
    await app.close();
    app = undefined;
  });

  test('go to Downloads in the home folder when no download folder is set', async () => {
    const { home, env } = homeWithDownloads(undefined);
    app = await startSkvo({ env });
    await pageDownload(app, 'notes.md', '# kept');
    await waitForFiles(join(home, 'Downloads'), ['notes.md'], '# kept');
    await app.close();
    app = undefined;
  });

  test('a download that cannot be saved is reported on stderr', async () => {
    const blocker = join(makeTempDir('skvo-downloads-'), 'a file');
    writeFileSync(blocker, 'not a folder');
    const { env } = homeWithDownloads(join(blocker, 'downloads'));
    app = await startSkvo({ env });
    await pageDownload(app, 'lost.txt', 'nowhere to go');
    // stderr is unbuffered, so the line may arrive in pieces: wait for all of it.
    const failure = /download of blob:skvo:\/\/localhost\/\S+ failed: (.*)\n/;
    await waitFor(() => failure.test(app.stderr), { what: 'the failure on stderr' });
    assert.match(
      app.stderr.match(failure)[1],
      /the download folder .*a file\/downloads cannot be created/,
    );
    assert.equal(readFileSync(blocker, 'utf8'), 'not a folder');
  });
});
