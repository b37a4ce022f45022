// Nothing in a document reaches the network while remote images are off, in the real program:
// every construct that can name something to fetch points at a loopback listener of its own,
// and none of them is connected to. Allowing remote images makes an ordinary remote picture
// connect (the control), so a listener the web view could not reach cannot pass unnoticed.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { fileChooserPortal } from '../../testkit/desktop/fakePortals.mjs';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';

const PIXEL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

// {url} is an address of the row's own listener.
const ARTICLE_CARRIERS = [
  ['markdown image', '![a]({url})'],
  ['img src', '<img src="{url}" alt="b">'],
  ['img srcset', '<img srcset="{url} 1x" alt="c">'],
  ['picture source', '<picture><source srcset="{url}"><img alt="d"></picture>'],
  [
    'SVG image href',
    '<svg width="10" height="10"><image href="{url}" width="10" height="10"/></svg>',
  ],
  [
    'SVG image xlink:href',
    '<svg width="10" height="10"><image xlink:href="{url}" width="10" height="10"/></svg>',
  ],
  [
    'SVG feImage',
    '<svg width="10" height="10"><filter id="f"><feImage href="{url}"/></filter><rect width="10" height="10" filter="url(#f)"/></svg>',
  ],
  ['SVG use', '<svg width="10" height="10"><use href="{url}#a"/></svg>'],
  ['MathML mglyph', '<math><mglyph src="{url}" width="10" height="10" alt="g"/></math>'],
  ['video src', '<video src="{url}" width="10" height="10"></video>'],
  ['video poster', '<video poster="{url}" width="10" height="10"></video>'],
  ['audio src', '<audio src="{url}" controls></audio>'],
  ['media source', '<video width="10" height="10"><source src="{url}"></video>'],
  [
    'media track',
    `<video src="${PIXEL}" width="10" height="10"><track default src="{url}"></video>`,
  ],
  ['object', '<object data="{url}" width="10" height="10"></object>'],
  ['embed', '<embed src="{url}" width="10" height="10">'],
  ['link stylesheet', '<link rel="stylesheet" href="{url}">'],
  ['link preload', '<link rel="preload" as="image" href="{url}">'],
  ['meta refresh', '<meta http-equiv="refresh" content="0; url={url}">'],
  ['base', '<base href="{url}/"><img src="b.png" alt="h">'],
  ['form', '<form action="{url}"><input name="q" value="x"></form>'],
  ['input type=image', '<input type="image" src="{url}" alt="i">'],
  ['background attribute', '<table background="{url}"><tr><td>x</td></tr></table>'],
  ['style element url()', '<style>.k { background: url({url}) }</style><p class="k">k</p>'],
  ['style element @import', '<style>@import url({url});</style>'],
  [
    'style element @font-face',
    '<style>@font-face { font-family: f; src: url({url}) } .l { font-family: f }</style><p class="l">l</p>',
  ],
  ['style url()', '<p style="background: url({url})">m</p>'],
  ['style image-set()', '<p style="background-image: image-set(\'{url}\' 1x)">n</p>'],
  ['style escaped url()', '<p style="background-image: \\75rl({url})">o</p>'],
  ['style var() in background', '<p style="background: var(--none, url({url}))">p</p>'],
  ['style var() in list-style', '<ul><li style="list-style: var(--none, url({url}))">q</li></ul>'],
  ['style var() in mask', '<p style="mask: var(--none, url({url}))">r</p>'],
  [
    'style var() in border-image',
    '<p style="border: 5px solid; border-image: var(--none, url({url}) 30)">s</p>',
  ],
  ['style var() in content', '<p style="content: var(--none, url({url}))">t</p>'],
  ['style var() in cursor', '<p style="cursor: var(--none, url({url}), auto)">u</p>'],
];

const DIAGRAM_CARRIERS = [
  [
    'diagram image node',
    'flowchart TD\nA@{ img: "{url}", label: "L", pos: "t", w: 60, h: 60, constraint: "off" }',
  ],
  [
    'diagram theme CSS',
    '%%{init: {"themeCSS": ".nodeLabel { background-image: url({url}) }"}}%%\nflowchart TD\nA-->B',
  ],
  [
    'diagram theme CSS with an escape',
    '%%{init: {"themeCSS": ".nodeLabel { background-image: \\u0075rl({url}) }"}}%%\nflowchart TD\nA-->B',
  ],
  ['diagram style', 'classDiagram\nclass X\nstyle X fill:url({url})'],
  [
    'diagram class definition',
    'stateDiagram-v2\n[*] --> S\nclassDef c background:url({url})\nclass S c',
  ],
  ['diagram label picture', 'flowchart TD\nA["<img src=\'{url}\'>"]-->B'],
  // Node data is YAML: the key quoted is the same key.
  [
    'diagram image node, key in double quotes',
    'flowchart TD\nA@{ "img": "{url}", label: "L", pos: "t", w: 60, h: 60, constraint: "off" }',
  ],
  [
    'diagram image node, key in single quotes',
    "flowchart TD\nA@{ 'img': '{url}', label: 'L', pos: 't', w: 60, h: 60, constraint: 'off' }",
  ],
  [
    'diagram image node, key with an escape',
    'flowchart TD\nA@{ "\\x69mg": "{url}", label: "L", pos: "t", w: 60, h: 60, constraint: "off" }',
  ],
];

// Diagrams that still name a remote picture once guarded: refused, shown as their source.
const REFUSED_DIAGRAMS = ['diagram image node, key with an escape'];

/** A loopback listener that counts the connections made to it and answers none. */
async function listener() {
  const counter = { connections: 0 };
  const server = net.createServer((socket) => {
    counter.connections++;
    socket.destroy();
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  // https is the scheme the page's policy lets pictures use; no handshake is needed to count.
  counter.url = `https://127.0.0.1:${server.address().port}/x.png`;
  counter.close = () => new Promise((done) => server.close(done));
  return counter;
}

describe('remote carriers in WebKitGTK', () => {
  const rows = [
    ...ARTICLE_CARRIERS.map(([name, markup]) => ({ name, markup, diagram: false })),
    ...DIAGRAM_CARRIERS.map(([name, source]) => ({ name, markup: source, diagram: true })),
  ];
  let app;
  let control;
  let sentinel;

  before(async () => {
    for (const row of rows) row.listener = await listener();
    control = await listener();
    sentinel = await listener();
    const blocks = rows.map(({ markup, diagram, listener: { url } }) => {
      const text = markup.replaceAll('{url}', url);
      return diagram ? `\`\`\`mermaid\n${text}\n\`\`\`` : text;
    });
    const dir = makeTempDir('skvo-carriers-');
    writeFileSync(
      join(dir, 'doc.md'),
      ['# Carriers', '', `![control](${control.url})`, '', ...blocks.flatMap((b) => [b, ''])].join(
        '\n',
      ),
    );
    app = await startSkvo({ args: ['doc.md'], cwd: dir });
  });

  after(async () => {
    await app?.close();
    for (const counter of [...rows.map((row) => row.listener), control, sentinel]) {
      await counter?.close();
    }
  });

  const settled = () =>
    waitFor(
      () =>
        app.execute(
          'const article = document.querySelector("article.vq-content");' +
            'return !!article && article.getAttribute("aria-busy") === "false" &&' +
            ' article.querySelectorAll(".mermaid-block").length === arguments[0] &&' +
            ' !article.querySelector(".mermaid-loading");',
          DIAGRAM_CARRIERS.length,
        ),
      { what: 'the article with its diagrams drawn' },
    );

  test('with remote images off, no construct connects', async () => {
    await settled();
    const failed = await app.execute(
      'return [...document.querySelectorAll(".mermaid-error pre")].map((e) => e.textContent);',
    );
    assert.deepEqual(
      rows
        .filter((row) => failed.some((text) => text.includes(row.listener.url)))
        .map((r) => r.name),
      REFUSED_DIAGRAMS,
      'every other diagram is drawn',
    );
    // A load the page itself starts now queues behind any the article started.
    await app.execute(`new Image().src = ${JSON.stringify(sentinel.url)};`);
    await waitFor(() => sentinel.connections > 0, { what: 'the sentinel connection' });
    const connected = rows.filter((row) => row.listener.connections > 0).map((row) => row.name);
    assert.deepEqual(connected, []);
    assert.equal(control.connections, 0);
  });

  test('allowing remote images makes the ordinary remote picture connect', async () => {
    await app.execute('document.querySelector("label.chk input[type=checkbox]").click();');
    await waitFor(() => control.connections > 0, { what: 'the control connection' });
    await settled();
    // The article's other carriers stay refused whatever the switch says.
    const connected = rows
      .filter((row) => !row.diagram && row.listener.connections > 0)
      .map((row) => row.name);
    assert.deepEqual(connected, ['markdown image', 'img src']);
    // Drawn with remote images on, a diagram loads what it names: the rows above reach their
    // listeners when nothing holds them back.
    const drawnOn = rows.filter((row) => row.diagram && row.listener.connections > 0);
    for (const name of ['diagram image node', 'diagram theme CSS', 'diagram label picture']) {
      assert.ok(
        drawnOn.some((row) => row.name === name),
        name,
      );
    }
  });
});

// The HTML export measures the fonts of the document's formulas in the live page. A document
// can write an element of the formula class of its own around anything that fetches.
describe('the HTML export in WebKitGTK, remote images off', () => {
  const rows = ARTICLE_CARRIERS.map(([name, markup]) => ({ name, markup }));
  let app;
  let out;
  const sentinels = [];

  before(async () => {
    for (const row of rows) row.listener = await listener();
    const blocks = rows.map(
      ({ markup, listener: { url } }) =>
        `<span class="katex">${markup.replaceAll('{url}', url)}</span> after`,
    );
    const dir = makeTempDir('skvo-export-carriers-');
    out = makeTempDir('skvo-export-carriers-out-');
    writeFileSync(
      join(dir, 'doc.md'),
      ['# Formulas', '', 'A formula: $E = mc^2$.', '', ...blocks.flatMap((b) => [b, ''])].join(
        '\n',
      ),
    );
    const env = fileChooserPortal(makeTempDir('skvo-export-carriers-data-'), { saveFolder: out });
    app = await startSkvo({ args: ['doc.md'], cwd: dir, env });
    await waitFor(
      () =>
        app.execute(
          'const article = document.querySelector("article.vq-content");' +
            'return !!article && article.getAttribute("aria-busy") === "false";',
        ),
      { what: 'the article' },
    );
  });

  after(async () => {
    await app?.close();
    for (const counter of [...rows.map((row) => row.listener), ...sentinels]) {
      await counter?.close();
    }
  });

  /** The rows connected to so far, once a load the page starts now has reached its listener. */
  async function connectedRows() {
    const sentinel = await listener();
    sentinels.push(sentinel);
    await app.execute(`new Image().src = ${JSON.stringify(sentinel.url)};`);
    await waitFor(() => sentinel.connections > 0, { what: 'the sentinel connection' });
    return rows.filter((row) => row.listener.connections > 0).map((row) => row.name);
  }

  test('loads nothing the article does not', async () => {
    assert.deepEqual(await connectedRows(), [], 'the article alone');
    await app.execute(
      `[...document.querySelectorAll('button')].find((b) => b.textContent === '🌐').click();`,
    );
    const file = join(out, 'doc.html');
    // Embedding the formula fonts takes a while on a loaded machine.
    await waitFor(() => existsSync(file) && readFileSync(file, 'utf8').endsWith('</html>'), {
      what: 'the HTML file',
      timeoutMs: 180_000,
    });
    assert.match(readFileSync(file, 'utf8'), /font-family: "KaTeX_Main"/);
    assert.deepEqual(await connectedRows(), []);
  });
});
