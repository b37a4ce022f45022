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
