// The reading controls in the real window (WebKitGTK): the top bar keeps one row at the
// default width and wraps tidily below it, the back-to-top button stays out of the text,
// Enter and Shift+Enter step through the hits with a plural-aware count, long source lines
// wrap with their numbers beside their first rows, and split view keeps both sides at the
// same part of the document.
import assert from 'node:assert/strict';
import { realpathSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const LONG_NAME =
  'release-notes-and-migration-guide-for-the-second-major-version-of-the-toolkit.md';
const LONG_LINE = `A long source line: ${'alpha beta gamma delta '.repeat(40)}end.`;
const SECTIONS = 12;

/** Sections of prose, each with a code block and a table; "needle" on 17 lines, "unique" on one. */
function readingDocument() {
  const lines = ['# Reading controls', '', LONG_LINE, ''];
  let needles = 0;
  for (let s = 1; s <= SECTIONS; s += 1) {
    lines.push(`## Part ${s}`, '');
    for (let p = 0; p < 4; p += 1) {
      const needle = needles < 17 && p % 3 === 0 ? ' A needle here.' : '';
      if (needle) needles += 1;
      lines.push(`${`Words of part ${s}, paragraph ${p}. `.repeat(6)}${needle}`, '');
    }
    lines.push('```js', ...Array.from({ length: 8 }, (_, i) => `const line${i} = ${i};`), '```');
    lines.push('', '| Name | Value |', '|---|---|', `| part | ${s} |`, '');
  }
  lines.push('The unique word.', '');
  return lines.join('\n');
}

const TEXT = readingDocument();
const lineOf = (start) => TEXT.split('\n').findIndex((line) => line.startsWith(start)) + 1;

// WebDriver's codes for the keys pressed.
const KEY = { Enter: '\uE007', Shift: '\uE008', Backspace: '\uE003' };

const type = (app, text) =>
  app.keys(
    ...[...text].flatMap((value) => [
      { type: 'keyDown', value },
      { type: 'keyUp', value },
    ]),
  );

async function setQuery(app, query) {
  await app.execute(
    `const field = document.querySelector('input.search');
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(field, arguments[0]);
    field.dispatchEvent(new Event('input', { bubbles: true }));`,
    query,
  );
}

async function setViewMode(app, mode) {
  await app.execute(
    `const select = document.querySelector('.actions select');
    const set = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
    set.call(select, arguments[0]);
    select.dispatchEvent(new Event('change', { bubbles: true }));`,
    mode,
  );
  await waitFor(
    () =>
      app.execute(
        `const body = document.querySelector('.body');
         const article = document.querySelector('article.vq-content');
         return body.classList.contains('mode-' + arguments[0]) &&
           (arguments[0] === 'source' || article?.getAttribute('aria-busy') === 'false') &&
           (arguments[0] === 'rendered' || document.querySelector('pre.source .line') !== null);`,
        mode,
      ),
    { what: `the ${mode} view` },
  );
}

async function resize(app, width) {
  await app.setWindowRect({ width, height: 680 });
  await waitFor(() => app.execute('return window.innerWidth === arguments[0];', width), {
    what: `a window ${width} px wide`,
  });
}

/** Each top-bar control's box, by a name for messages. */
const controls = (app) =>
  app.execute(`const boxes = {};
    const add = (name, element) => {
      if (!element) return;
      const { left, right, top, bottom } = element.getBoundingClientRect();
      boxes[name] = { left, right, top, bottom, middle: (top + bottom) / 2 };
    };
    const bar = document.querySelector('.topbar');
    add('name', bar.querySelector('.title b'));
    add('folder', bar.querySelector('.title .meta'));
    add('search', bar.querySelector('input.search'));
    add('count', bar.querySelector('.hit-slot'));
    add('view', bar.querySelector('.actions select:not(.lang)'));
    bar.querySelectorAll('.actions button.icon').forEach((button, i) => add('icon' + i, button));
    add('lang', bar.querySelector('select.lang'));
    add('remote', bar.querySelector('.chk'));
    add('close', bar.querySelector('.actions button.ghost'));
    return { boxes, bar: bar.getBoundingClientRect().height, width: window.innerWidth };`);

/** The controls once the layout stopped changing (the narrow layout comes a frame later). */
async function settledControls(app) {
  let last = await controls(app);
  return waitFor(
    async () => {
      const now = await controls(app);
      const same = JSON.stringify(now) === JSON.stringify(last);
      last = now;
      return same && now;
    },
    { what: 'a settled top bar' },
  );
}

describe('the reading controls in the real window', () => {
  let app;
  before(async () => {
    const dir = realpathSync(makeTempDir());
    writeFileSync(join(dir, LONG_NAME), TEXT);
    app = await startSkvo({ args: [LONG_NAME], cwd: dir });
    await resize(app, 960);
    await waitFor(
      () =>
        app.execute(
          `return document.querySelector('article.vq-content')?.getAttribute('aria-busy') === 'false';`,
        ),
      { what: 'the document' },
    );
  });
  after(() => app?.close());

  test('at 960 px the top bar is one row; the long name is cut, whole in its tooltip', async () => {
    const { boxes, bar } = await controls(app);
    const rowMiddle = boxes.search.middle;
    for (const [name, box] of Object.entries(boxes)) {
      assert.ok(
        Math.abs(box.middle - rowMiddle) < 4,
        `${name} off the row: ${JSON.stringify(box)}`,
      );
      assert.ok(box.right <= 960, `${name} past the window's edge`);
    }
    assert.ok(bar < 56, `the bar is ${bar} px high`);
    const name = await app.execute(`const name = document.querySelector('.topbar .title b');
      return { cut: name.scrollWidth > name.clientWidth, title: name.title, text: name.textContent };`);
    assert.deepEqual(name, { cut: true, title: LONG_NAME, text: LONG_NAME });
  });

  test('typing a query moves no control, and the count takes the plural the number needs', async () => {
    const before = (await controls(app)).boxes;
    await app.click('input.search');
    for (const [query, count] of [
      ['unique', '1 hit'],
      ['needle', '17 hits'],
      ['zzz', '0 hits'],
    ]) {
      await setQuery(app, '');
      await type(app, query);
      await waitFor(
        () =>
          app.execute(
            `return document.querySelector('.hit-slot .meta')?.textContent === arguments[0];`,
            count,
          ),
        { what: `the count ${count}` },
      );
      const now = (await controls(app)).boxes;
      for (const name of ['name', 'search', 'view', 'icon4', 'lang', 'close']) {
        assert.deepEqual(now[name], before[name], `${name} moved while typing ${query}`);
      }
      // The count shows inside the field's right end.
      assert.ok(now.count.left > now.search.left && now.count.right < now.search.right);
      assert.ok(Math.abs(now.count.middle - now.search.middle) < 2);
    }
    await setQuery(app, '');
  });

  test('narrower, the bar wraps whole groups, A− with A＋, and nothing leaves the window', async () => {
    for (const width of [900, 780, 660, 560, 480]) {
      await resize(app, width);
      const { boxes } = await settledControls(app);
      // The icon buttons in order: four exports, then A−, A＋ and the theme.
      assert.equal(boxes.icon4.top, boxes.icon5.top, `A− and A＋ apart at ${width} px`);
      for (const [name, box] of Object.entries(boxes)) {
        assert.ok(box.right <= width + 0.5, `${name} past the edge at ${width} px`);
      }
    }
    await resize(app, 960);
  });

  test('the back-to-top button stays beside the text, code and tables at every width', async () => {
    for (const mode of ['rendered', 'split']) {
      await setViewMode(app, mode);
      for (const width of [960, 700, 560, 480]) {
        await resize(app, width);
        const overlaps = await waitFor(
          () =>
            app.execute(`const content = document.querySelector('main.content');
              content.scrollTop = content.scrollHeight / 2;
              const source = document.querySelector('pre.source');
              if (source && getComputedStyle(source).position === 'sticky')
                source.scrollTop = source.scrollHeight / 2;
              const button = document.querySelector('.to-top');
              if (!button) return null;
              const b = button.getBoundingClientRect();
              const hit = (r) => r.width > 0 && r.left < b.right && r.right > b.left &&
                r.top < b.bottom && r.bottom > b.top;
              const found = [];
              const text = document.createRange();
              for (const node of document.querySelectorAll(
                  'article.vq-content :is(p, h2, td, th, .code-block, .code-copy, .table-wrap), pre.source .line')) {
                text.selectNodeContents(node);
                // Text is judged by its lines; a box by its border, since what scrolls sideways
                // inside it is clipped there.
                if (node.matches('p, .line, h2, td, th')
                    ? [...text.getClientRects()].some(hit) : hit(node.getBoundingClientRect()))
                  found.push(node.className || node.tagName);
              }
              return { found };`),
          { what: `the button at ${width} px in ${mode} view` },
        );
        assert.deepEqual(overlaps.found, [], `covered at ${width} px in ${mode} view`);
      }
    }
    await resize(app, 960);
    await setViewMode(app, 'rendered');
  });

  test('Enter and Shift+Enter step through the hits, round past the ends', async () => {
    await app.execute(`document.querySelector('main.content').scrollTop = 0;`);
    await setQuery(app, 'needle');
    await app.click('input.search');
    const position = () =>
      app.execute(`const at = document.querySelector('.hit-slot .hit-at')?.textContent ?? null;
        const hits = [...document.querySelectorAll('article mark.hit')];
        const current = hits.findIndex((hit) => hit.classList.contains('current'));
        const area = document.querySelector('main.content').getBoundingClientRect();
        const box = hits[current]?.getBoundingClientRect();
        return { at, current, count: document.querySelector('.hit-slot .meta').textContent,
          inView: !!box && box.top >= area.top && box.bottom <= area.bottom,
          focus: document.activeElement.className };`);
    const steps = [
      [[KEY.Enter], '1/17', 0],
      [[KEY.Enter], '2/17', 1],
      [[KEY.Enter, KEY.Shift], '1/17', 0],
      [[KEY.Enter, KEY.Shift], '17/17', 16],
      [[KEY.Enter], '1/17', 0],
    ];
    for (const [[key, held], at, current] of steps) {
      await app.keys(
        ...(held ? [{ type: 'keyDown', value: held }] : []),
        { type: 'keyDown', value: key },
        { type: 'keyUp', value: key },
        ...(held ? [{ type: 'keyUp', value: held }] : []),
      );
      const now = await waitFor(
        async () => {
          const seen = await position();
          return seen.at === at && seen.inView ? seen : null;
        },
        { what: `${at} in view` },
      );
      assert.deepEqual(now, { at, current, count: '17 hits', inView: true, focus: 'search' });
    }
    // A keystroke is a new search: the count stays, the place among the hits starts again.
    await type(app, 's');
    await waitFor(
      () =>
        app.execute(`return document.querySelector('.hit-slot .meta')?.textContent === '0 hits' &&
          document.querySelector('.hit-slot .hit-at') === null;`),
      { what: 'the position cleared by a keystroke' },
    );
    await app.keys(
      { type: 'keyDown', value: KEY.Backspace },
      { type: 'keyUp', value: KEY.Backspace },
    );
    await setQuery(app, '');
  });

  test('a long source line wraps, its number beside its first row', async () => {
    await setViewMode(app, 'source');
    const shape = await app.execute(
      `const pre = document.querySelector('pre.source');
      const lines = [...pre.querySelectorAll('.line')];
      const long = lines[2].getBoundingClientRect();
      const next = lines[3].getBoundingClientRect();
      const row = parseFloat(getComputedStyle(pre).lineHeight);
      const number = getComputedStyle(lines[2], '::before');
      const content = document.querySelector('main.content');
      return {
        numbers: lines.slice(0, 5).map((line) => line.getAttribute('data-n')),
        count: lines.length,
        rows: Math.round(long.height / row),
        nextFollows: Math.abs(next.top - long.bottom) < 1,
        numberAt: [number.position, number.top],
        sideways: pre.scrollWidth > pre.clientWidth || content.scrollWidth > content.clientWidth,
        text: pre.textContent === arguments[0],
      };`,
      TEXT,
    );
    assert.deepEqual(shape.numbers, ['1', '2', '3', '4', '5']);
    assert.equal(shape.count, TEXT.split('\n').length - 1);
    assert.ok(shape.rows >= 3, `the long line shows ${shape.rows} rows`);
    assert.equal(shape.nextFollows, true);
    // Placed absolutely at the top of its line's block, which is its first row.
    assert.deepEqual(shape.numberAt, ['absolute', '0px']);
    assert.equal(shape.sideways, false);
    assert.equal(shape.text, true);
    await setViewMode(app, 'rendered');
  });

  test('in split view, scrolling either side brings the other to the same part', async () => {
    await setViewMode(app, 'split');
    const sourceTopLine = () =>
      app.execute(`const pre = document.querySelector('pre.source');
        const top = pre.getBoundingClientRect().top;
        const line = [...pre.querySelectorAll('.line[data-n]')].find(
          (line) => line.getBoundingClientRect().bottom > top + 1);
        return Number(line.getAttribute('data-n'));`);
    const headingTop = (text) =>
      app.execute(
        `const heading = [...document.querySelectorAll('article h2')].find(
          (h) => h.textContent === arguments[0]);
        return heading.getBoundingClientRect().top -
          document.querySelector('main.content').getBoundingClientRect().top;`,
        text,
      );

    for (const part of [7, 3, 11]) {
      // The reader scrolls the article: the heading comes to the top.
      await app.execute(
        `const heading = [...document.querySelectorAll('article h2')].find(
          (h) => h.textContent === arguments[0]);
        const content = document.querySelector('main.content');
        content.scrollTop += heading.getBoundingClientRect().top - content.getBoundingClientRect().top;`,
        `Part ${part}`,
      );
      const expected = lineOf(`## Part ${part}`);
      const line = await waitFor(
        async () => {
          const seen = await sourceTopLine();
          return Math.abs(seen - expected) <= 1 ? seen : null;
        },
        { what: `the source at line ${expected} for Part ${part}` },
      );
      assert.ok(Math.abs(line - expected) <= 1);
    }
    for (const part of [4, 9]) {
      // The reader scrolls the source: the heading's line comes to the top.
      await app.execute(
        `const pre = document.querySelector('pre.source');
        const line = pre.querySelector('.line[data-n="' + arguments[0] + '"]');
        pre.scrollTop += line.getBoundingClientRect().top - pre.getBoundingClientRect().top;`,
        lineOf(`## Part ${part}`),
      );
      await waitFor(async () => Math.abs(await headingTop(`Part ${part}`)) < 24, {
        what: `Part ${part} at the article's top`,
      });
    }
    await setViewMode(app, 'rendered');
  });
});
