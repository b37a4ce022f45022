// The article in the built viewer page: a document with remote images asks nothing of any
// other address while remote images are off (turning them on is the control), and Mermaid
// is fetched only when a document first holds a diagram.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openViewer, showMarkdown } from '../../testkit/browser/viewerSupport.mjs';

const REMOTE = [
  '# Remote pictures',
  '',
  '![plain](https://remote.test/plain.png)',
  '',
  '<img src="https://remote.test/raw.png" alt="raw">',
  '',
  '![inline](data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=)',
].join('\n');

describe('the article in the built page', () => {
  let viewer;
  let requests = [];
  before(async () => {
    viewer = await openViewer();
    viewer.page.on('request', (request) => requests.push(request.url()));
  });
  after(() => viewer?.close());

  const leftThePage = () =>
    requests.filter((url) => !url.startsWith(`${viewer.origin}/`) && !/^(data|blob):/.test(url));

  it('requests no remote image while the switch is off, and both once it is on', async () => {
    const { page } = viewer;
    requests = [];
    await showMarkdown(page, REMOTE);
    await page.waitForFunction(
      () => document.querySelectorAll('article.vq-content .asset-placeholder').length === 2,
    );
    // Time for any load the page should not start to show up.
    await page.waitForTimeout(500);
    assert.deepEqual(leftThePage(), []);
    assert.deepEqual(viewer.blocked, []);

    await page.click('label.chk input[type=checkbox]');
    await page.waitForFunction(
      () =>
        [...document.querySelectorAll('article.vq-content img[src^="https:"]')].filter(
          (image) => image.complete,
        ).length === 2,
    );
    assert.deepEqual(leftThePage().sort(), [
      'https://remote.test/plain.png',
      'https://remote.test/raw.png',
    ]);
    await page.click('label.chk input[type=checkbox]');
  });

  it('fetches Mermaid only when a diagram first appears', async () => {
    const { page } = viewer;
    const mermaidChunks = () => requests.filter((url) => /\/assets\/mermaid[^/]*\.js$/.test(url));
    requests = [];
    await showMarkdown(page, '# Plain\n\nNo diagram.');
    assert.deepEqual(mermaidChunks(), []);
    await showMarkdown(page, '# Drawn\n\n```mermaid\ngraph TD\nA-->B\n```\n');
    await page.waitForSelector('article.vq-content .mermaid-svg svg');
    assert.equal(mermaidChunks().length, 1);
    const theme = await page.evaluate(() => document.documentElement.dataset.theme);
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press('t');
    await page.waitForFunction((was) => document.documentElement.dataset.theme !== was, theme);
    await page.waitForSelector('article.vq-content .mermaid-svg svg');
    assert.equal(mermaidChunks().length, 1);
  });
});
