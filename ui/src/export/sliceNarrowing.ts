// A PDF slice is 9000 px of a layout that can be hundreds of thousands of px tall. The capture
// library copies, styles, lays out and walks everything it is given, so a slice of a long
// document would cost as much as the whole document. These helpers hand it only the blocks
// around the slice, with spacers standing in for the rest, and check that every kept block
// stands exactly where it stood in the full layout; anything else is refused, so the pixels
// never change.

/** Room kept around a slice, so what a block paints beyond its box still reaches the slice. */
const SLICE_GUARD = 400;
/** How far, in CSS px, a kept block may sit from where it stood in the full layout. */
const PLACE_TOLERANCE = 0.01;

/** The blocks first..last (indexes among the article's children) that a slice keeps. */
export interface KeptSpan {
  first: number;
  last: number;
}

function articleOf(column: HTMLElement): HTMLElement {
  return column.firstElementChild as HTMLElement;
}

function boxIn(column: HTMLElement, block: Element): { top: number; bottom: number } {
  const origin = column.getBoundingClientRect().top;
  const box = block.getBoundingClientRect();
  return { top: box.top - origin, bottom: box.bottom - origin };
}

/** Where the article's blocks stand in a column holding it, measured once. */
export class BlockPlaces {
  readonly tops: number[] = [];
  readonly bottoms: number[] = [];
  readonly articleHeight: number;

  constructor(column: HTMLElement) {
    const article = articleOf(column);
    for (const block of Array.from(article.children)) {
      const box = boxIn(column, block);
      this.tops.push(box.top);
      this.bottoms.push(box.bottom);
    }
    this.articleHeight = article.getBoundingClientRect().height;
  }

  /** The blocks a slice from `top`, `height` px tall needs; null when it needs them all. */
  span(top: number, height: number): KeptSpan | null {
    const low = top - SLICE_GUARD;
    const high = top + height + SLICE_GUARD;
    const first = this.bottoms.findIndex((bottom) => bottom > low);
    const last = this.tops.findLastIndex((blockTop) => blockTop < high);
    if (first <= 0 && (last === -1 || last === this.tops.length - 1)) return null;
    if (first === -1 || last < first) return null;
    return { first, last };
  }
}

function spacer(owner: Document): HTMLDivElement {
  const element = owner.createElement('div');
  element.style.cssText = 'display:block;margin:0;padding:0;border:0;height:1px';
  return element;
}

/** Grows `lead` until `block` stands at `target`; false when it cannot be put there. */
function placeFirst(column: HTMLElement, lead: HTMLElement, block: Element, target: number) {
  let leadHeight = 1;
  for (let attempt = 0; attempt < 3; attempt += 1) {
    const off = target - boxIn(column, block).top;
    if (Math.abs(off) <= PLACE_TOLERANCE) return true;
    leadHeight += off;
    if (leadHeight <= 0) return false;
    lead.style.height = `${leadHeight}px`;
  }
  return Math.abs(target - boxIn(column, block).top) <= PLACE_TOLERANCE;
}

/**
 * Makes `kept` (the blocks `span` names, in order) the whole of the column's article, between
 * a spacer that puts the first of them back where `places` says it stood and one that gives
 * the article its full height. True when every kept block then stands where it stood.
 */
export function arrangeKept(
  column: HTMLElement,
  kept: readonly Element[],
  span: KeptSpan,
  places: BlockPlaces,
): boolean {
  if (kept.length !== span.last - span.first + 1) return false;
  const article = articleOf(column);
  const owner = column.ownerDocument;
  const lead = spacer(owner);
  const tail = spacer(owner);
  article.replaceChildren(...(span.first > 0 ? [lead] : []), ...kept, tail);
  if (span.first > 0 && !placeFirst(column, lead, kept[0], places.tops[span.first])) return false;
  tail.style.height = '0px';
  const shortBy = places.articleHeight - article.getBoundingClientRect().height;
  tail.style.height = `${Math.max(0, shortBy)}px`;
  return kept.every(
    (block, i) =>
      Math.abs(boxIn(column, block).top - places.tops[span.first + i]) <= PLACE_TOLERANCE,
  );
}

/**
 * Narrows the capture's full copy of the column to the blocks around a slice, measuring the
 * places on the copy itself; puts every block back when they cannot all be kept in place.
 * Answers the places measured, which later captures of the same column can go by.
 */
export function narrowFullCopy(copy: HTMLElement, top: number, height: number): BlockPlaces {
  const places = new BlockPlaces(copy);
  const span = places.span(top, height);
  if (!span) return places;
  const article = articleOf(copy);
  const blocks = Array.from(article.children);
  if (!arrangeKept(copy, blocks.slice(span.first, span.last + 1), span, places)) {
    article.replaceChildren(...blocks);
  }
  return places;
}

/**
 * The narrowing done before the copy is made: the capture is told to leave out every block
 * outside the span, so it never copies them, and its copy of the column is then arranged
 * against the places an earlier full copy measured: the copy's layout is the one painted,
 * and the page's own layout of the column need not match it to the fraction of a pixel.
 * `placed` tells afterwards whether that worked; when it did not, the caller captures again
 * from a full copy.
 */
export class SkippedBlocks {
  private readonly kept: Set<Element>;
  private readonly article: HTMLElement;
  placed = false;

  constructor(
    column: HTMLElement,
    private readonly span: KeptSpan,
    private readonly places: BlockPlaces,
  ) {
    this.article = articleOf(column);
    const blocks = Array.from(this.article.children);
    this.kept = new Set(blocks.slice(span.first, span.last + 1));
  }

  readonly skip = (node: Element): boolean =>
    node.parentElement === this.article && !this.kept.has(node);

  readonly prepareCopy = (copy: HTMLElement): void => {
    const kept = Array.from(articleOf(copy).children);
    this.placed = arrangeKept(copy, kept, this.span, this.places);
  };
}
