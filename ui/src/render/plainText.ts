const MARKUP = /[<&]/;

let inertDocument: Document | undefined;

/**
 * The text of an HTML fragment with all markup removed. The fragment is parsed in a document
 * without a browsing context, so unsanitised markup can neither load nor run anything.
 */
export function plainText(html: string): string {
  if (!MARKUP.test(html)) return html.trim();
  inertDocument ??= document.implementation.createHTMLDocument('');
  const holder = inertDocument.createElement('div');
  holder.innerHTML = html;
  return (holder.textContent ?? '').trim();
}
