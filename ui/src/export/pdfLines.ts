// Where the lines of a laid-out article stand, so that page ends can fall between them.
import type { Span } from './pdfLayout';

/** Drawn as one piece, whatever text they hold: a page end cuts them or passes them by. */
const PICTURES = new Set(['img', 'svg', 'canvas', 'video', 'math']);
const HEADINGS = new Set(['h1', 'h2', 'h3', 'h4', 'h5', 'h6']);

function isPicture(element: Element): boolean {
  return PICTURES.has(element.localName) || element.classList.contains('katex');
}

/**
 * The lines of text in `root` (one span per line of each text node), its pictures and
 * formulas, its table rows, and, apart, its headings, all measured from `origin`. One walk
 * over the tree with one range, so the cost follows the document's size.
 */
export function layoutLines(root: Element, origin: number): { lines: Span[]; headings: Span[] } {
  const lines: Span[] = [];
  const headings: Span[] = [];
  const range = root.ownerDocument.createRange();
  const add = (into: Span[], rect: DOMRect) => {
    if (rect.height > 0) into.push({ top: rect.top - origin, bottom: rect.bottom - origin });
  };
  const walker = root.ownerDocument.createTreeWalker(
    root,
    NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT,
    {
      acceptNode(node) {
        if (node.nodeType === Node.TEXT_NODE) {
          return (node.textContent ?? '').trim() === ''
            ? NodeFilter.FILTER_REJECT
            : NodeFilter.FILTER_ACCEPT;
        }
        const element = node as Element;
        if (isPicture(element)) {
          add(lines, element.getBoundingClientRect());
          return NodeFilter.FILTER_REJECT;
        }
        if (element.localName === 'tr') add(lines, element.getBoundingClientRect());
        else if (HEADINGS.has(element.localName)) add(headings, element.getBoundingClientRect());
        return NodeFilter.FILTER_SKIP;
      },
    },
  );
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    range.selectNodeContents(node);
    for (const rect of Array.from(range.getClientRects())) add(lines, rect);
  }
  range.detach();
  return { lines, headings };
}
