// Shared steps of the viewer's browser tests: a fresh page (fresh storage), the dialogs it
// raised, and documents shown through the page's test hook.
import { openBuiltPage } from './builtPage.mjs';

/**
 * Opens the built viewer (from `dir`, else the default build). `answerConfirm` decides every
 * confirmation; every dialog is recorded in `dialogs` as {type, message}.
 */
export async function openViewer({ answerConfirm = false, storage = {}, dir } = {}) {
  const built = await openBuiltPage(dir ? { dir } : {});
  const { page } = built;
  await page.setViewportSize({ width: 1100, height: 700 });
  if (Object.keys(storage).length > 0) {
    await page.evaluate((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
    await page.reload();
  }
  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    if (dialog.type() === 'confirm' && answerConfirm) void dialog.accept();
    else void dialog.dismiss();
  });
  await page.waitForSelector('.home, .app');
  return { ...built, dialogs };
}

/** Shows `markdown` in the document view through the page's test hook. */
export async function showMarkdown(page, markdown) {
  await page.evaluate((text) => window.__skvoTestImport(text), markdown);
  // Complete, not merely arriving: the diagnostics and the status come with the last piece.
  await page.waitForFunction(() => {
    const article = document.querySelector('.app article.vq-content');
    return article?.childElementCount && article.getAttribute('aria-busy') === 'false';
  });
}

/** A long document: `sections` level-2 headings, each followed by several paragraphs. */
export function longDocument(sections = 30) {
  const parts = ['# Long document', ''];
  for (let i = 1; i <= sections; i += 1) {
    parts.push(`## Section ${i}`, '');
    for (let p = 0; p < 6; p += 1) parts.push(`Paragraph ${p} of section ${i}. `.repeat(8), '');
  }
  return parts.join('\n');
}

export const textOf = (page, selector) => page.locator(selector).first().textContent();
