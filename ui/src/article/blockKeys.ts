// Each top-level element of an article as the renderer and the markup finishing made it,
// taken before it goes live: there enrichment, search and the reader change it. A re-read
// document whose blocks came out the same keeps those on screen (see `patchChangedBlocks`).
const keys = new WeakMap<Element, string>();

/** Remembers the markup of every top-level element of freshly prepared article content. */
export function rememberBlockKeys(content: DocumentFragment): void {
  for (const element of Array.from(content.children)) keys.set(element, element.outerHTML);
}

/**
 * Whether two top-level nodes came out of the renderer the same. Text between blocks is
 * compared as it is now: groups that arrive one after another join theirs.
 */
export function sameBlock(a: Node, b: Node): boolean {
  if (a instanceof Element && b instanceof Element) {
    const key = keys.get(a);
    return key !== undefined && key === keys.get(b);
  }
  return (
    a.nodeType === b.nodeType &&
    (a.nodeType === Node.TEXT_NODE || a.nodeType === Node.COMMENT_NODE) &&
    a.textContent === b.textContent
  );
}
