// Containers in which a picture with nothing beside it is a block of its own. Inside anything
// else (a link, a table cell, a heading, emphasis) it is part of a line of text.
const BLOCK_PARENTS = new Set([
  'p',
  'div',
  'li',
  'figure',
  'center',
  'blockquote',
  'dd',
  'section',
  'article',
  'details',
]);

function isBlank(node: Node): boolean {
  if (node.nodeType === Node.COMMENT_NODE) return true;
  return node.nodeType === Node.TEXT_NODE && (node.textContent ?? '').trim() === '';
}

/**
 * Whether a picture stands alone in its paragraph (or directly in the article), rather than
 * in a line shared with text or other pictures: a row of badges, a logo inside a link, an
 * avatar in a table cell.
 */
export function standsAlone(image: Element): boolean {
  const parent = image.parentNode;
  if (!(parent instanceof Element)) return true;
  if (parent.classList.contains('vq-content')) return true;
  if (!BLOCK_PARENTS.has(parent.localName)) return false;
  return Array.from(parent.childNodes).every((node) => node === image || isBlank(node));
}

/** The last part of an address's path, decoded; the host when the path names nothing. */
function fileName(src: string): string {
  try {
    const url = new URL(src);
    const last = url.pathname.split('/').filter(Boolean).pop();
    if (!last) return url.hostname;
    try {
      return decodeURIComponent(last);
    } catch {
      return last;
    }
  } catch {
    return src;
  }
}

/** What a one-line placeholder calls its picture: its alternative text, else its file name. */
export function pictureLabel(image: Element, src: string): string {
  const alt = (image.getAttribute('alt') ?? '').replace(/\s+/g, ' ').trim();
  return alt || fileName(src);
}
