// The live article in real Chromium, under the host's content-security policy: diagrams,
// copy buttons, scrolling to a hit, and remote images that stay off the network until allowed.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { waitFor } from '../../testkit/waitFor.mjs';
import { openArticlePage } from './articlePageServer.mjs';

const DIAGRAMS = [
  '```mermaid\ngraph TD\nA[Start] --> B[End]\n```',
  '```mermaid\nsequenceDiagram\nAlice->>Bob: Hi\n```',
  '```mermaid\nnot a diagram <b> & c\n```',
].join('\n\n');

let opened;
let page;
/** Every address the page asked for since the test began. */
let requests = [];

before(async () => {
  opened = await openArticlePage();
  page = opened.page;
  page.on('request', (request) => requests.push(request.url()));
});

after(async () => {
  await opened?.close();
});

const show = (markdown, inputs = {}) =>
  page.evaluate(([text, more]) => window.skvoArticle.show(text, more), [markdown, inputs]);
const fill = (inputs) => page.evaluate((more) => window.skvoArticle.fill(more), inputs);

/** Brightness (0 to 765) of the fill of the first node box of the first diagram. */
const nodeFill = () =>
  page.evaluate(() => {
    const box = document.querySelector('.mermaid-svg svg .node rect');
    const [r, g, b] = getComputedStyle(box).fill.match(/\d+/g).map(Number);
    return r + g + b;
  });

describe('diagrams', () => {
  it('are fetched on first use, drawn, and redrawn in the dark theme', async () => {
    await show('# No diagram here');
    requests = [];
    await show(DIAGRAMS);
    const fetched = requests.filter((url) => url.endsWith('.js'));
    assert.ok(fetched.length > 0, 'Mermaid chunks are fetched when a diagram first appears');
    const kinds = await page.$$eval('.mermaid-block', (blocks) =>
      blocks.map((block) => block.querySelector('svg')?.getAttribute('aria-roledescription')),
    );
    assert.deepEqual(kinds.slice(0, 2), ['flowchart-v2', 'sequence']);
    const failure = await page.$eval('.mermaid-block:nth-of-type(3)', (block) => ({
      summary: block.querySelector('details.mermaid-error > summary')?.textContent,
      source: block.querySelector('details.mermaid-error > pre')?.textContent,
      open: block.querySelector('details').open,
    }));
    assert.deepEqual(failure, {
      summary: '⚠️ 图表渲染失败（点击查看源码）',
      source: 'not a diagram <b> & c',
      open: false,
    });
    assert.equal(await page.$$eval('body > [id^="dmmd-"]', (left) => left.length), 0);
    const light = await nodeFill();

    requests = [];
    await fill({ theme: 'dark' });
    assert.ok((await nodeFill()) < light / 2, 'dark theme draws dark node boxes');
    await fill({ theme: 'light' });
    assert.equal(await nodeFill(), light);
    assert.deepEqual(
      requests.filter((url) => url.endsWith('.js')),
      [],
      'Mermaid is fetched only once',
    );
    assert.deepEqual(opened.errors, []);
  });
});

describe('copy buttons', () => {
  it('copy code as written and tables as tab-separated text', async () => {
    await opened.context.grantPermissions(['clipboard-read', 'clipboard-write'], {
      origin: opened.origin,
    });
    await show('```js\nconst a = "<b>";\n```\n\n| h1 | h2 |\n|---|---|\n| a | b<br>c |');
    const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
    await page.click('.code-copy');
    assert.equal(await page.textContent('.code-copy'), 'Copied ✓');
    assert.equal(await clipboard(), 'const a = "<b>";');
    await page.click('.tbl-copy');
    assert.equal(await clipboard(), 'h1\th2\na\tb c');
    await page.waitForFunction(
      () => document.querySelector('.tbl-copy').textContent === 'Copy table',
    );
  });
});

describe('goToMatch', () => {
  it('scrolls the chosen hit to the middle of the view', async () => {
    await page.setViewportSize({ width: 900, height: 600 });
    const paragraphs = Array.from({ length: 240 }, (_, i) =>
      i % 80 === 40 ? `Paragraph ${i} holds the needle.` : `Paragraph ${i} of filler text.`,
    );
    await show(paragraphs.join('\n\n'), { query: 'needle' });
    assert.equal(await page.$$eval('mark.hit', (hits) => hits.length), 3);
    // The page scrolls smoothly; each step is measured once its scroll has ended.
    const goTo = (k) =>
      page.evaluate(
        (hit) =>
          new Promise((done) => {
            document.addEventListener('scrollend', () => done(true), { once: true });
            window.skvoArticle.goToMatch(hit);
          }),
        k,
      );
    for (const n of [1, 2, 0]) {
      await goTo(n);
      const offset = await page.evaluate((k) => {
        const box = document.querySelectorAll('mark.hit')[k].getBoundingClientRect();
        return box.top + box.height / 2 - innerHeight / 2;
      }, n);
      assert.ok(Math.abs(offset) <= 2, `hit ${n} is ${offset}px from the middle`);
    }
    // A hit that does not exist starts no scroll: nothing moves in the frames after the call.
    const before = await page.evaluate(() => window.scrollY);
    await page.evaluate(() => window.skvoArticle.goToMatch(3));
    const afterCall = await page.evaluate(
      () =>
        new Promise((done) =>
          requestAnimationFrame(() => requestAnimationFrame(() => done(window.scrollY))),
        ),
    );
    assert.equal(afterCall, before);
  });
});

describe('remote images', () => {
  const markdown =
    '![remote](https://remote.test/a.png) ![inline](data:image/png;base64,' +
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=)\n\n' +
    '<img src="https://remote.test/raw.png" alt="raw">';
  const leftThePage = () =>
    requests.filter((url) => !url.startsWith(`${opened.origin}/`) && !/^(data|blob):/.test(url));

  it('ask nothing of the network while the switch is off; allowing them loads them', async () => {
    await show('# empty', { allowRemoteImages: false });
    requests = [];
    opened.blocked.length = 0;
    await show(markdown);
    // Give the page every chance to start a load it should not start.
    await page.waitForTimeout(500);
    assert.deepEqual(leftThePage(), []);
    assert.deepEqual(opened.blocked, []);
    const boxes = await page.$$eval('.asset-placeholder', (all) =>
      all.map((box) => ({ text: box.textContent, title: box.getAttribute('title') })),
    );
    assert.equal(boxes.length, 2);
    // The first shares its line with another picture: one line, the address in its tooltip.
    assert.equal(boxes[0].text, '🔒 remote');
    assert.match(boxes[0].title, /^🔒 .+\nhttps:\/\/remote\.test\/a\.png$/);

    await fill({ allowRemoteImages: true });
    await page.waitForFunction(() => document.querySelectorAll('img[src^="https:"]').length === 2);
    await page.waitForFunction(
      () => [...document.images].filter((image) => image.complete).length === 3,
    );
    assert.deepEqual(leftThePage().sort(), [
      'https://remote.test/a.png',
      'https://remote.test/raw.png',
    ]);
  });
});

describe('diagrams with remote images off', () => {
  // Each names {url}, which a drawing made with remote images on does fetch (the control).
  const HOSTILE = [
    [
      'an image node',
      'flowchart TD\nA@{ img: "{url}", label: "L", pos: "t", w: 60, h: 60, constraint: "off" }',
    ],
    [
      'theme CSS in an init directive',
      '%%{init: {"themeCSS": ".nodeLabel { background-image: url({url}) }"}}%%\nflowchart TD\nA-->B',
    ],
    [
      'theme CSS spelled with an escape of the directive',
      '%%{init: {"themeCSS": ".nodeLabel { background-image: \\u0075rl({url}) }"}}%%\nflowchart TD\nA-->B',
    ],
    [
      'theme CSS in front matter',
      '---\nconfig:\n  themeCSS: ".nodeLabel { background-image: url({url}) }"\n---\nflowchart TD\nA-->B',
    ],
    ['a style statement', 'classDiagram\nclass X\nstyle X fill:url({url})'],
    [
      'a class definition',
      'stateDiagram-v2\n[*] --> S\nclassDef c background:url({url})\nclass S c',
    ],
    ['a style statement with a CSS escape', 'classDiagram\nclass X\nstyle X fill:\\75rl({url})'],
    ['a picture in a label', 'flowchart TD\nA["<img src=\'{url}\'>"]-->B'],
    ['a style in a label', 'flowchart TD\nA["<span style=\'background:url({url})\'>x</span>"]-->B'],
  ];
  const leftThePage = () =>
    requests.filter((url) => !url.startsWith(`${opened.origin}/`) && !/^(data|blob):/.test(url));

  for (const [index, [name, diagram]] of HOSTILE.entries()) {
    it(`${name} fetches nothing`, async () => {
      const url = `https://diagram-${index}.remote.test/x.png`;
      await show('# empty', { allowRemoteImages: false });
      requests = [];
      opened.blocked.length = 0;
      await show(`\`\`\`mermaid\n${diagram.replaceAll('{url}', url)}\n\`\`\``);
      assert.ok(await page.$('.mermaid-block svg'), 'the diagram is drawn');
      await page.waitForFunction(
        () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
      );
      // An earlier row's control (drawn with remote images on) may still be loading its picture.
      const earlierRow = /^https:\/\/diagram-(\d+)\.remote\.test\//;
      const fromThisRow = (address) => Number(earlierRow.exec(address)?.[1] ?? index) >= index;
      assert.deepEqual(leftThePage().filter(fromThisRow), []);
      assert.deepEqual(opened.blocked.filter(fromThisRow), []);
      assert.doesNotMatch(
        await page.$eval('.mermaid-block', (block) => block.innerHTML),
        /remote\.test/,
      );

      await fill({ allowRemoteImages: true });
      await waitFor(() => requests.includes(url), { timeoutMs: 5000 }).catch(() => {});
      assert.ok(requests.includes(url), 'drawn with remote images on, the diagram fetches');
    });
  }
});
