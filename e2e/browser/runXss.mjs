// Renders every XSS vector in real Chromium, inserts the result into a live page and checks
// that nothing able to run script survived and that no payload ran.
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundleForPage } from '../../testkit/browser/bundleForPage.mjs';
import { launchChromium } from '../../testkit/browser/launchChromium.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const vectorsFile = join(here, '../../ui/testdata/xss/xss_vectors.json');
const BATCH = 40;
// Load and error events of a batch fire asynchronously; give them time before looking.
const SETTLE_MS = 150;

const { vectors } = JSON.parse(await readFile(vectorsFile, 'utf8'));
const script = await bundleForPage(join(here, 'xssPage.ts'));
const browser = await launchChromium();
const failures = [];
try {
  const { page } = browser;
  page.on('dialog', (dialog) => {
    failures.push(`dialog opened: ${dialog.type()} ${dialog.message()}`);
    void dialog.dismiss();
  });
  page.on('pageerror', () => {
    // Broken payloads throw; only their effects count.
  });
  await page.setContent('<!doctype html><html><body><div id="host"></div></body></html>');
  await page.addScriptTag({ content: script });
  for (let start = 0; start < vectors.length; start += BATCH) {
    const batch = vectors.slice(start, start + BATCH).map(({ id, input }) => ({ id, input }));
    const checked = await page.evaluate((items) => window.skvoXss.checkBatch(items), batch);
    await page.waitForTimeout(SETTLE_MS);
    for (const { id, findings } of checked) {
      for (const finding of findings) failures.push(`#${id} ${finding.kind}: ${finding.detail}`);
    }
    const calls = await page.evaluate(() => window.skvoXss.calls.splice(0));
    const ids = `${batch[0].id}..${batch.at(-1).id}`;
    for (const call of calls) failures.push(`payload ran in vectors ${ids}: ${call}`);
  }
  if (page.url() !== 'about:blank') failures.push(`page navigated to ${page.url()}`);
} finally {
  await browser.close();
}

if (failures.length > 0) {
  console.error(`XSS corpus in Chromium: ${failures.length} finding(s)`);
  for (const failure of failures) console.error(`  ${failure}`);
  process.exit(1);
}
console.log(`XSS corpus in Chromium: ${vectors.length} vectors rendered, nothing unsafe survived`);
