// Headless Chromium showing an empty page with the bench page's script loaded; both the
// Chromium bench and the WebKitGTK bench's same-run comparison time through it.
import { bundleForPage } from '../../testkit/browser/bundleForPage.mjs';
import { launchChromium } from '../../testkit/browser/launchChromium.mjs';

const here = new URL('.', import.meta.url).pathname;

/** Answers { page, close } with window.skvoBench ready in the page. */
export async function openChromiumBenchPage() {
  const script = await bundleForPage(`${here}benchPage.ts`);
  const browser = await launchChromium();
  const { page } = browser;
  await page.setContent('<!doctype html><html><body></body></html>');
  await page.addScriptTag({ content: script });
  return { page, close: () => browser.close() };
}
