let inertDocument: Document | undefined;

/**
 * The fragment as an HTML parser closes it inside an element: unclosed elements are closed
 * and stray end tags dropped, so the markup cannot reach beyond the element it is put in.
 * Parsed in a document without a browsing context, where nothing loads or runs.
 */
export function balancedMarkup(html: string): string {
  if (!html.includes('<')) return html;
  inertDocument ??= document.implementation.createHTMLDocument('');
  const holder = inertDocument.createElement('div');
  holder.innerHTML = html;
  return holder.innerHTML;
}
