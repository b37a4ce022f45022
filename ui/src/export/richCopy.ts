/**
 * Puts the article as shown (HTML) and its Markdown source (plain text) on the clipboard as
 * one item, so that the pasting program picks the richest form it understands.
 */
export async function writeRichClipboard(article: HTMLElement, source: string): Promise<void> {
  const html = `<div>${article.innerHTML}</div>`;
  await navigator.clipboard.write([
    new ClipboardItem({
      'text/html': new Blob([html], { type: 'text/html' }),
      'text/plain': new Blob([source], { type: 'text/plain' }),
    }),
  ]);
}
