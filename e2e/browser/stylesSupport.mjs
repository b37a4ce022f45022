// Shared steps of the style tests: showing a document in the built page and reading colours.

/** Shows `markdown` as pasted text and waits until the enrichment has finished. */
export async function showDocument(page, markdown, { query = '' } = {}) {
  await page.waitForSelector('.home');
  await page.evaluate((text) => window.__skvoTestImport(text), markdown);
  await page.waitForSelector('.vq-content h1');
  // Diagrams are drawn one after another; the tables are wrapped after the last one.
  await page.waitForFunction(
    () => document.querySelectorAll('.vq-content .mermaid-loading').length === 0,
    null,
    { timeout: 30_000 },
  );
  await page.waitForFunction(() => {
    const tables = document.querySelectorAll('.vq-content table');
    return [...tables].every((table) => table.parentElement.classList.contains('table-wrap'));
  });
  if (query) {
    await page.fill('.search', query);
    await page.waitForSelector('.vq-content mark.hit');
    // Keys typed next must reach the page, not the search field.
    await page.locator('.search').blur();
  }
  await settle(page);
}

/** Waits until every running transition and animation of the page has finished. */
export async function settle(page) {
  await page.evaluate(async () => {
    const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
    await frame();
    await frame();
    // A transition replaced by a newer one is cancelled; look again until none runs.
    for (let running = document.getAnimations(); running.length > 0;) {
      await Promise.allSettled(running.map((animation) => animation.finished));
      await frame();
      running = document.getAnimations().filter((animation) => animation.playState === 'running');
    }
  });
}

/** "#rrggbb", "#rrggbbaa", "rgb(…)" or "rgba(…)" as [r, g, b, alpha]; null for anything else. */
export function colourOf(text) {
  const hex = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(text.trim());
  if (hex) {
    const value = Number.parseInt(hex[1], 16);
    const alpha = hex[2] === undefined ? 1 : Number.parseInt(hex[2], 16) / 255;
    return [value >> 16, (value >> 8) & 255, value & 255, alpha];
  }
  const rgb = /^rgba?\(([^)]*)\)$/.exec(text.trim());
  if (!rgb) return null;
  const [r, g, b, a = '1'] = rgb[1].split(/[\s,/]+/).filter(Boolean);
  return [Number(r), Number(g), Number(b), Number(a)];
}
