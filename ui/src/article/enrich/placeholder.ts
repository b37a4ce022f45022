/**
 * The box that takes the place of a blocked or unresolvable image. Its text is set as text,
 * never as markup, so an address cannot inject anything; the styles keep its line breaks.
 * The image's alternative text goes with it: the box's own text is the viewer's, and an
 * export that copies the document's words takes the image's words instead.
 */
export function assetPlaceholder(doc: Document, text: string, image: Element): HTMLDivElement {
  const box = doc.createElement('div');
  box.className = 'asset-placeholder';
  box.textContent = text;
  box.dataset.alt = image.getAttribute('alt') ?? '';
  return box;
}

/**
 * The one-line box for a picture that shares its line (a badge in a row, a logo inside a
 * link, an avatar in a table cell): the lock and a short label, with the whole message as
 * its tooltip and accessible name. It keeps the class, so exports treat it as any box.
 */
export function inlinePlaceholder(
  doc: Document,
  label: string,
  fullText: string,
  image: Element,
): HTMLSpanElement {
  const box = doc.createElement('span');
  box.className = 'asset-placeholder asset-inline';
  box.textContent = `🔒 ${label}`;
  box.title = fullText;
  box.setAttribute('role', 'img');
  box.setAttribute('aria-label', fullText);
  box.dataset.alt = image.getAttribute('alt') ?? '';
  return box;
}
