/**
 * The box that takes the place of a blocked or unresolvable image. Its text is set as text,
 * never as markup, so an address cannot inject anything; the styles keep its line breaks.
 */
export function assetPlaceholder(doc: Document, text: string): HTMLDivElement {
  const box = doc.createElement('div');
  box.className = 'asset-placeholder';
  box.textContent = text;
  return box;
}
