// A README shaped like those of real packages, read in the real window at its default size:
// a logo and a row of badges before the text, a table of prose, a contents list written for
// GitHub's heading ids and named anchors, emoji shortcodes, and titles written as a picture
// or as HTML.
import assert from 'node:assert/strict';
import { realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const BADGES = ['npm', 'downloads', 'CI', 'coverage', 'license', 'discord', 'size', 'types']
  .map((name) => `[![${name}](https://badge.test/${name}.svg)](https://example.test/${name})`)
  .join('\n');

const LONG_HEADING = 'A heading long enough that the outline has to cut it short at its edge';

const README = [
  '<h1 align="center">',
  '  <img src="https://cdn.test/logo.png" alt="Widget logo" width="200"><br>',
  '  Widget',
  '</h1>',
  '',
  BADGES,
  '',
  'Widget draws diagrams :rocket: and wins prizes :trophy:. Run `npm i :rocket:`.',
  '',
  '## Contents',
  '',
  '- [Node.js CommonJS Modules / require](#nodejs-commonjs-modules--require)',
  '- [Options & Defaults](#options--defaults)',
  '- [tree.insertBefore](#tree-insert)',
  '',
  '# ![jsPDF](https://cdn.test/jspdf.png)',
  '',
  '## Node.js CommonJS Modules / require',
  '',
  'Text.',
  '',
  '## Options & Defaults',
  '',
  '| Option | Type | Default | Description |',
  '|---|---|---|---|',
  ...['basename', 'bash', 'capture', 'contains', 'debug'].map(
    (option) =>
      `| \`${option}\` | \`boolean\` | \`false\` | ${'Allow glob patterns without slashes to match a file path based on its basename. '.repeat(2)} |`,
  ),
  '',
  '| Unbreakable |',
  '|---|',
  `| ${'x'.repeat(400)} |`,
  '',
  `## ${LONG_HEADING}`,
  '',
  ...Array.from({ length: 60 }, (_, n) => `Filler paragraph ${n}.\n`),
  '<a name="tree-insert"></a>',
  '### tree.insertBefore(reference, node)',
  '',
  ':warning: Inserts before.',
  '',
].join('\n');

describe('a real-shaped README', () => {
  let app;
  before(async () => {
    const dir = realpathSync(makeTempDir('skvo-readme-'));
    writeFileSync(join(dir, 'README.md'), README);
    app = await startSkvo({ args: ['README.md'], cwd: dir });
    await waitFor(
      () =>
        app.execute(
          `const article = document.querySelector('article.vq-content');
           return !!article && !!article.querySelector('.table-wrap') &&
             !article.querySelector('img') &&
             !!document.querySelector('.outline a');`,
        ),
      { what: 'the README, enriched' },
    );
  });
  after(() => app?.close());

  test('the badge row is one line of small boxes and the first screen reaches the text', async () => {
    const seen = await app.execute(`
      const boxes = [...document.querySelectorAll('.vq-content p .asset-inline')];
      const text = [...document.querySelectorAll('.vq-content p')].find((p) =>
        p.textContent.startsWith('Widget draws'));
      const area = document.querySelector('main.content').getBoundingClientRect();
      return {
        boxes: boxes.map((b) => b.textContent),
        tops: new Set(boxes.map((b) => Math.round(b.getBoundingClientRect().top))).size,
        tallest: Math.max(...boxes.map((b) => b.getBoundingClientRect().height)),
        name: boxes[0].getAttribute('aria-label'),
        tooltip: boxes[0].title,
        logoInTitle: document.querySelector('.vq-content h1 .asset-placeholder')?.className,
        textBottom: text.getBoundingClientRect().bottom,
        areaBottom: area.bottom,
      };`);
    assert.deepEqual(seen.boxes, [
      '🔒 npm',
      '🔒 downloads',
      '🔒 CI',
      '🔒 coverage',
      '🔒 license',
      '🔒 discord',
      '🔒 size',
      '🔒 types',
    ]);
    assert.ok(seen.tops <= 2, `the badges take ${seen.tops} lines`);
    assert.ok(seen.tallest < 30, `a badge box is ${seen.tallest}px tall`);
    assert.match(seen.name, /^🔒 .+\nhttps:\/\/badge\.test\/npm\.svg$/);
    assert.equal(seen.tooltip, seen.name);
    assert.equal(seen.logoInTitle, 'asset-placeholder asset-inline');
    assert.ok(
      seen.textBottom < seen.areaBottom,
      `the first paragraph ends at ${seen.textBottom}, below the view's ${seen.areaBottom}`,
    );
  });

  test('a table of prose wraps to the column; only an unbreakable one scrolls', async () => {
    const seen = await app.execute(`
      const [prose, unbreakable] = document.querySelectorAll('.vq-content .table-wrap');
      const lastHeader = prose.querySelector('th:last-child');
      const words = document.createRange();
      words.selectNodeContents(lastHeader);
      const cell = prose.querySelector('tbody td:last-child');
      return {
        proseScrolls: prose.scrollWidth > prose.clientWidth,
        unbreakableScrolls: unbreakable.scrollWidth > unbreakable.clientWidth,
        cellLines: cell.getBoundingClientRect().height / parseFloat(getComputedStyle(cell).lineHeight),
        headerWrap: getComputedStyle(lastHeader).whiteSpace,
        headerTextRight: [...words.getClientRects()].reduce((r, rect) => Math.max(r, rect.right), 0),
        buttonLeft: prose.querySelector('.tbl-copy').getBoundingClientRect().left,
      };`);
    assert.equal(seen.proseScrolls, false);
    assert.equal(seen.unbreakableScrolls, true);
    assert.ok(seen.cellLines >= 2, `a description takes ${seen.cellLines} lines`);
    assert.equal(seen.headerWrap, 'nowrap');
    assert.ok(
      seen.headerTextRight <= seen.buttonLeft,
      `the last header's words end at ${seen.headerTextRight}, the button starts at ${seen.buttonLeft}`,
    );
  });

  test("contents links written for GitHub's ids and named anchors go to their place", async () => {
    for (const [href, target] of [
      ['#nodejs-commonjs-modules--require', 'H2#nodejs-commonjs-modules-require'],
      ['#options--defaults', 'H2#options-defaults'],
      ['#tree-insert', 'A[name=tree-insert]'],
    ]) {
      await app.execute('document.querySelector("main.content").scrollTop = 0;');
      await app.click(`.vq-content a[href="${href}"]`);
      await waitFor(
        () =>
          app.execute(
            `
            const focused = document.activeElement;
            const name = focused.getAttribute('name');
            const seen = focused.tagName + (name ? '[name=' + name + ']' : '#' + focused.id);
            const top = focused.getBoundingClientRect().top;
            const area = document.querySelector('main.content').getBoundingClientRect();
            return seen === arguments[0] && top >= area.top && top < area.bottom;`,
            target,
          ),
        { what: `${href} scrolled to ${target}` },
      );
    }
  });

  test('shortcodes are emoji, except in code', async () => {
    const text = await app.execute(`
      return [...document.querySelectorAll('.vq-content p')]
        .find((p) => p.textContent.startsWith('Widget draws')).textContent;`);
    assert.equal(text, 'Widget draws diagrams 🚀 and wins prizes 🏆. Run npm i :rocket:.');
    assert.equal(
      await app.execute(`return document.querySelector('.vq-content h3 + p').textContent;`),
      '⚠️ Inserts before.',
    );
  });

  test('titles written as HTML or as a picture are in the outline, and jump', async () => {
    const entries = await app.execute(
      `return [...document.querySelectorAll('.outline a')].map((a) => a.textContent);`,
    );
    assert.deepEqual(entries.slice(0, 3), ['Widget', 'Contents', 'jsPDF']);
    await app.click('.outline a[href="#jspdf"]');
    await waitFor(() => app.execute(`return document.activeElement.id === 'jspdf';`), {
      what: 'the picture heading focused',
    });
    // Every entry cut by its ellipsis, and only those, shows its whole text as a tooltip.
    const entriesSeen = await app.execute(`
      return [...document.querySelectorAll('.outline a')].map((entry) => {
        entry.dispatchEvent(new MouseEvent('mouseover', { bubbles: true }));
        return {
          text: entry.textContent,
          cut: entry.scrollWidth > entry.clientWidth,
          title: entry.getAttribute('title'),
        };
      });`);
    for (const { text, cut, title } of entriesSeen) assert.equal(title, cut ? text : null, text);
    assert.ok(entriesSeen.find((entry) => entry.text === LONG_HEADING).cut);
    assert.ok(!entriesSeen.find((entry) => entry.text === 'jsPDF').cut);
  });
});
