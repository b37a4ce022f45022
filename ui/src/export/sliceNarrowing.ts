// A PDF slice is 9000 px of a layout that can be hundreds of thousands of px tall. The capture
// library copies, styles, lays out and walks everything it is given, so a slice of a long
// document would cost as much as the whole document. These helpers hand it only the blocks
// around the slice, with spacers standing in for the rest, and check that every kept block
// stands exactly where it stood in the full layout; anything else is refused, so the pixels
// never change.

/** Room kept around a slice, so what a block paints beyond its box still reaches the slice. */
const SLICE_GUARD = 400;
/** How far, in CSS px, a kept block may sit from where it stood in the full layout. */
const PLACE_TOLERANCE = 0.001;
/**
 * Positions the browser hands out, and lengths it takes from CSS, pass through 32-bit floats:
 * past 262 144 px they round to 1/32 px and coarser, while the layout places boxes to 1/64 px.
 * A block read or placed that far down may then be 1/64 px off unseen, and the capture paints
 * it there. Readings are therefore taken within this distance of the origin, and spacers are
 * whole px plus a fraction.
 */
const EXACT_READING_LIMIT = 131072;

/** The blocks first..last (indexes among the article's children) that a slice keeps. */
export interface KeptSpan {
  first: number;
  last: number;
}

function articleOf(column: HTMLElement): HTMLElement {
  return column.firstElementChild as HTMLElement;
}

/**
 * Reads where boxes stand in a column to the layout's 1/64 px: the column is moved up, a whole
 * number of px at a time, so that the box read stands near the top of the view.
 */
class ExactRuler {
  private shift = 0;
  private readonly top: string;

  constructor(private readonly column: HTMLElement) {
    this.top = column.style.top;
  }

  /**
   * Top and bottom of `element`, from the column's top. The top is exact; so is the bottom
   * unless the element itself is taller than the reading limit (only the article is: its
   * height serves to give a narrowed copy its full length, white below the last block).
   */
  box(element: Element): { top: number; bottom: number } {
    let box = element.getBoundingClientRect();
    if (Math.abs(box.top) > EXACT_READING_LIMIT) {
      this.shift += Math.floor(box.top);
      this.column.style.top = `${-this.shift}px`;
      box = element.getBoundingClientRect();
    }
    const origin = this.column.getBoundingClientRect().top;
    return { top: box.top - origin, bottom: box.bottom - origin };
  }

  /** Puts the column back where it stood. */
  release(): void {
    if (this.shift !== 0) this.column.style.top = this.top;
    this.shift = 0;
  }
}

/** Runs `read` with a ruler on `column`, which then stands where it stood before. */
function measuring<T>(column: HTMLElement, read: (ruler: ExactRuler) => T): T {
  const ruler = new ExactRuler(column);
  try {
    return read(ruler);
  } finally {
    ruler.release();
  }
}

/** Where the article's blocks stand in a column holding it, measured once. */
export class BlockPlaces {
  readonly tops: number[] = [];
  readonly bottoms: number[] = [];
  readonly articleHeight: number;

  constructor(column: HTMLElement) {
    const article = articleOf(column);
    this.articleHeight = measuring(column, (ruler) => {
      for (const block of Array.from(article.children)) {
        const box = ruler.box(block);
        this.tops.push(box.top);
        this.bottoms.push(box.bottom);
      }
      const box = ruler.box(article);
      return box.bottom - box.top;
    });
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
  element.style.cssText =
    'display:block;box-sizing:content-box;margin:0;padding:0;border:0;height:1px';
  return element;
}

/** Makes `spacer` `length` px tall exactly: a long CSS length alone would be rounded. */
function setLength(spacer: HTMLElement, length: number): void {
  const whole = Math.floor(length);
  spacer.style.height = `${whole}px`;
  spacer.style.paddingTop = `${length - whole}px`;
}

/** Grows `lead` until `block` stands at `target`; false when it cannot be put there. */
function placeFirst(ruler: ExactRuler, lead: HTMLElement, block: Element, target: number) {
  let leadHeight = 1;
  for (let attempt = 0; attempt < 3; attempt += 1) {
    const off = target - ruler.box(block).top;
    if (Math.abs(off) <= PLACE_TOLERANCE) return true;
    leadHeight += off;
    if (leadHeight <= 0) return false;
    setLength(lead, leadHeight);
  }
  return Math.abs(target - ruler.box(block).top) <= PLACE_TOLERANCE;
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
  return measuring(column, (ruler) => {
    if (span.first > 0 && !placeFirst(ruler, lead, kept[0], places.tops[span.first])) {
      return false;
    }
    setLength(tail, 0);
    const box = ruler.box(article);
    setLength(tail, Math.max(0, places.articleHeight - (box.bottom - box.top)));
    return kept.every(
      (block, i) => Math.abs(ruler.box(block).top - places.tops[span.first + i]) <= PLACE_TOLERANCE,
    );
  });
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
 * against `places` (read on the column, or on an earlier full copy). `placed` tells
 * afterwards whether every kept block stands there; when one does not, the caller captures
 * again from a full copy.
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
