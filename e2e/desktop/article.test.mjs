// Images in the real program: a picture beside the document is shown and opens the lightbox,
// a file outside the document's folder or missing shows the missing-image box, and a remote
// image stays behind the lock box until the reader allows remote images.
import assert from 'node:assert/strict';
import { mkdirSync, realpathSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { deflateSync } from 'node:zlib';

import {
  makeTempDir,
  startSecondInstance,
  startSkvo,
  waitFor,
} from '../../testkit/desktop/harness.mjs';

/** A small valid PNG of the given size, all one colour. */
function png(width, height) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3, 0x60)]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: height }, () => row)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', pixels),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const DOCUMENT = [
  '# Pictures',
  '',
  '![beside](pic.png)',
  '',
  '![outside](../outside.png)',
  '',
  '![missing](missing.png)',
  '',
  '![remote](https://remote.test/r.png)',
  '',
].join('\n');

const placeholders = (app) =>
  app.execute(
    'return [...document.querySelectorAll(".vq-content .asset-placeholder")].map((b) => b.textContent);',
  );

describe('images in the article', () => {
  let app;
  before(async () => {
    const root = realpathSync(makeTempDir('skvo-article-'));
    const docs = join(root, 'docs');
    mkdirSync(docs);
    writeFileSync(join(docs, 'pic.png'), png(6, 4));
    writeFileSync(join(root, 'outside.png'), png(3, 3));
    writeFileSync(join(docs, 'doc.md'), DOCUMENT);
    app = await startSkvo({ args: ['doc.md'], cwd: docs });
    await waitFor(
      () =>
        app.execute(
          'const img = document.querySelector(".vq-content img");' +
            'return !!img && img.complete && img.naturalWidth > 0;',
        ),
      { what: 'the picture beside the document' },
    );
  });
  after(() => app?.close());

  test('a picture beside the document shows and opens the lightbox', async () => {
    const shown = await app.execute(
      'const img = document.querySelector(".vq-content img");' +
        'return { src: img.getAttribute("src").slice(0, 22), width: img.naturalWidth, loading: img.loading };',
    );
    assert.deepEqual(shown, { src: 'data:image/png;base64,', width: 6, loading: 'lazy' });
    await app.execute('document.querySelector(".vq-content img").click();');
    const lightbox = await waitFor(
      () =>
        app.execute(
          'const img = document.querySelector(".lightbox img");' +
            'return img && img.complete && img.naturalWidth > 0 && img.getAttribute("src");',
        ),
      { what: 'the lightbox' },
    );
    assert.equal(
      lightbox,
      await app.execute('return document.querySelector(".vq-content img").getAttribute("src");'),
    );
    await app.execute('document.querySelector(".lightbox").click();');
  });

  test('a file outside the folder and a missing file show the missing-image box', async () => {
    const boxes = await placeholders(app);
    assert.equal(boxes.length, 3);
    assert.match(boxes[0], /^🖼️ .+: \.\.\/outside\.png\n.+$/);
    assert.match(boxes[1], /^🖼️ .+: missing\.png\n.+$/);
  });

  test('a remote image shows the lock box until remote images are allowed', async () => {
    const [, , lock] = await placeholders(app);
    assert.match(lock, /^🔒 .+\nhttps:\/\/remote\.test\/r\.png$/);
    assert.equal(
      await app.execute('return document.querySelectorAll(".vq-content img").length;'),
      1,
    );
    await app.execute('document.querySelector("label.chk input[type=checkbox]").click();');
    // The switch fills the article again; its boxes come back with the enrichment, which has
    // ended when the article is no longer busy.
    await waitFor(
      () =>
        app.execute(
          'const article = document.querySelector("article.vq-content");' +
            'return article?.getAttribute("aria-busy") === "false" &&' +
            ' !!article.querySelector(\'img[src="https://remote.test/r.png"]\');',
        ),
      { what: 'the remote image in the finished article' },
    );
    const boxes = await placeholders(app);
    assert.equal(boxes.length, 2);
    assert.ok(boxes.every((box) => !box.startsWith('🔒')));
  });
});

describe('a document named by a path that climbs out of the starting folder', () => {
  let app;
  let root;
  before(async () => {
    root = realpathSync(makeTempDir('skvo-relative-'));
    mkdirSync(join(root, 'work'));
    mkdirSync(join(root, 'x'));
    writeFileSync(join(root, 'x', 'pic.png'), png(5, 7));
    writeFileSync(join(root, 'x', 'doc.md'), '# Climbing\n\n![pic](pic.png)\n');
    app = await startSkvo({ args: ['../x/doc.md'], cwd: join(root, 'work') });
  });
  after(() => app?.close());

  test('shows its picture and is listed by its absolute path', async () => {
    const width = await waitFor(
      () =>
        app.execute(
          'const img = document.querySelector(".vq-content img");' +
            'return !!img && img.complete && img.naturalWidth;',
        ),
      { what: 'the picture beside the document' },
    );
    assert.equal(width, 5);
    assert.deepEqual(JSON.parse(await app.execute('return localStorage.getItem("vq-recent");')), [
      join(root, 'x', 'doc.md'),
    ]);
    assert.match(app.stderr, /^\[SKVO\] CLI arg: \.\.\/x\/doc\.md$/m);
  });
});

describe('a document named through a symbolic link and ..', () => {
  let app;
  let root;
  before(async () => {
    root = realpathSync(makeTempDir('skvo-linked-'));
    mkdirSync(join(root, 'real', 'inner'), { recursive: true });
    symlinkSync(join(root, 'real', 'inner'), join(root, 'ln'));
    // What the text alone would name: the files beside the link.
    writeFileSync(join(root, 'doc.md'), '# Beside the link\n');
    writeFileSync(join(root, 'other.md'), '# Other beside the link\n');
    // What the shell names: `cat ln/../doc.md` climbs out of the link's target.
    writeFileSync(join(root, 'real', 'doc.md'), '# Beside the target\n\n![pic](pic.png)\n');
    writeFileSync(join(root, 'real', 'pic.png'), png(5, 7));
    writeFileSync(join(root, 'real', 'other.md'), '# Other beside the target\n');
    app = await startSkvo({ args: ['ln/../doc.md'], cwd: root });
  });
  after(() => app?.close());

  const heading = () =>
    app.execute('return document.querySelector(".vq-content h1")?.textContent ?? null;');

  test('is the file the shell means, at the first start and at a second one', async () => {
    const width = await waitFor(
      () =>
        app.execute(
          'const img = document.querySelector(".vq-content img");' +
            'return !!img && img.complete && img.naturalWidth;',
        ),
      { what: 'the picture beside the document' },
    );
    assert.equal(width, 5);
    assert.equal(await heading(), 'Beside the target');
    assert.deepEqual(JSON.parse(await app.execute('return localStorage.getItem("vq-recent");')), [
      join(root, 'real', 'doc.md'),
    ]);

    const second = await startSecondInstance(app, ['ln/../other.md'], root);
    assert.equal(second.code, 0, second.stderr);
    await waitFor(async () => (await heading()) === 'Other beside the target', {
      what: 'the handed-over document',
    });
    assert.match(app.stderr, /\[SKVO\] Open: "ln\/\.\.\/other\.md" → ".*\/real\/other\.md"/);
  });
});
