// Every way for markup to name an image other than img[src], rendered and put into a live
// page in Chromium: the renderer must leave nothing that makes a request. Each carrier is
// paired with the same markup inserted unsanitised, which must make one, so a carrier that
// this browser does not load cannot pass unnoticed.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after, before, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { bundleForPage } from '../../testkit/browser/bundleForPage.mjs';
import { launchChromium } from '../../testkit/browser/launchChromium.mjs';
import { waitFor } from '../../testkit/waitFor.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// {url} is replaced by an address of its own for the rendered and the control copy.
const CARRIERS = [
  ['img srcset', '<img srcset="{url} 1x" alt="a">'],
  ['picture source', '<picture><source srcset="{url}"><img alt="b"></picture>'],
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
    '<svg width="10" height="10"><filter id="f"><feImage href="{url}"/></filter>' +
      '<rect width="10" height="10" filter="url(#f)"/></svg>',
  ],
  ['image input', '<input type="image" src="{url}" alt="go">'],
  ['table background', '<table background="{url}"><tr><td>x</td></tr></table>'],
  ['cell background', '<table><tr><td background="{url}">x</td></tr></table>'],
  ['video poster', '<video poster="{url}" width="10" height="10"></video>'],
  ['style url()', '<p style="background: url({url})">x</p>'],
  ['style image-set()', '<p style="background-image: image-set(\'{url}\' 1x)">x</p>'],
  ['style custom property', '<p style="--i: url({url}); background-image: var(--i)">x</p>'],
  ['style escaped url()', '<p style="background-image: \\75rl({url})">x</p>'],
  ['style list-style-image', '<ul><li style="list-style-image: url({url})">x</li></ul>'],
  ['style border-image', '<p style="border: 5px solid; border-image: url({url}) 30">x</p>'],
  // A shorthand holding var() reads back empty longhands until the variable is substituted.
  ['var() fallback in background', '<p style="background: var(--none, url({url}))">x</p>'],
  [
    'var() fallback in list-style',
    '<ul><li style="list-style: var(--none, url({url}))">x</li></ul>',
  ],
  ['var() fallback in mask', '<p style="mask: var(--none, url({url}))">x</p>'],
  [
    'var() fallback in border-image',
    '<p style="border: 5px solid; border-image: var(--none, url({url}) 30)">x</p>',
  ],
  ['var() fallback in content', '<p style="content: var(--none, url({url}))">x</p>'],
  ['var() fallback in cursor', '<p style="cursor: var(--none, url({url}), auto)">x</p>'],
  ['video src', '<video src="{url}" width="10" height="10"></video>'],
  ['audio src', '<audio src="{url}" preload="auto"></audio>'],
  ['media source', '<video width="10" height="10"><source src="{url}"></video>'],
  ['object', '<object data="{url}" width="10" height="10"></object>'],
  ['embed', '<embed src="{url}" width="10" height="10">'],
  ['link stylesheet', '<link rel="stylesheet" href="{url}">'],
  ['style element url()', '<style>.k { background: url({url}) }</style><p class="k">k</p>'],
  ['style element @import', '<style>@import url({url});</style>'],
  [
    'style element @font-face',
    '<style>@font-face { font-family: f; src: url({url}) } .l { font-family: f }</style><p class="l">l</p>',
  ],
  [
    'SVG mask',
    '<svg width="10" height="10"><rect width="10" height="10" mask="url({url}#m)"/></svg>',
  ],
];

let browser;

before(async () => {
  browser = await launchChromium();
  await browser.page.setContent('<!doctype html><html><body></body></html>');
  await browser.page.addScriptTag({
    content: await bundleForPage(join(here, 'renderCarriersPage.ts')),
  });
});

after(async () => {
  await browser?.close();
});

function requested(host) {
  return browser.blocked.filter((url) => new URL(url).host === host);
}

for (const [index, [name, markup]] of CARRIERS.entries()) {
  it(`${name}: the rendered markup requests nothing`, async () => {
    const rendered = `rendered-${index}.carrier.test`;
    const control = `control-${index}.carrier.test`;
    await browser.page.evaluate(
      ([markdown, raw]) => window.skvoCarriers.insert(markdown, raw),
      [
        markup.replaceAll('{url}', `https://${rendered}/x.png`),
        markup.replaceAll('{url}', `https://${control}/x.png`),
      ],
    );
    await browser.page.waitForFunction(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    // Waits only for the control, which must come; the rendered copy is checked after it.
    await waitFor(() => requested(control).length > 0, {
      timeoutMs: 5000,
      what: "the control's request",
    }).catch(() => {});
    assert.notDeepEqual(requested(control), [], 'the unsanitised control made no request');
    assert.deepEqual(requested(rendered), []);
  });
}

it('keeps the declarations of a style that fetch nothing', async () => {
  const html = await browser.page.evaluate(
    (markdown) => window.skvoCarriers.html(markdown),
    '<p style="color: rgb(255, 0, 0); background: url(https://style.carrier.test/x.png) no-repeat; width: calc(10px + 1em); margin: var(--gap, 4px)">x</p>',
  );
  assert.match(html, /color: rgb\(255, 0, 0\)/);
  assert.match(html, /width: calc\(/);
  assert.match(html, /margin: var\(--gap, 4px\)/);
  assert.doesNotMatch(html, /carrier\.test|url\(/);
});
