// Geometry of the PDF export: layout width, page height, where pages end, and which rows of
// which slice make up each page. Pure functions over numbers, so they can be checked alone.

/** A4 at 96 px per inch. */
export const PDF_PAGE_WIDTH = 794;
export const PDF_PAGE_HEIGHT = 1123;
/** Where the page image sits on the PDF page, and how wide it is there. */
export const PAGE_IMAGE_X = 24;
export const PAGE_IMAGE_Y = 24;
export const PAGE_IMAGE_WIDTH = 746;
/** The layout height that fills one page at the reference width. */
const REFERENCE_PAGE_HEIGHT = 1075;
export const MIN_LAYOUT_WIDTH = 620;
export const MAX_LAYOUT_WIDTH = 1100;
/** Tallest piece of layout captured at once. */
export const SLICE_HEIGHT = 9000;
export const PDF_CAPTURE_SCALE = 2;
export const JPEG_QUALITY = 0.92;

/** The off-screen layout width for an article shown `shownWidth` px wide. */
export function layoutWidth(shownWidth: number): number {
  const width = Math.round(shownWidth);
  if (width === 0) return PAGE_IMAGE_WIDTH;
  return Math.min(MAX_LAYOUT_WIDTH, Math.max(MIN_LAYOUT_WIDTH, width));
}

/** How much layout (px) one page holds at layout width `width`. */
export function pageContentHeight(width: number): number {
  return Math.floor((REFERENCE_PAGE_HEIGHT * width) / PAGE_IMAGE_WIDTH);
}

/** One direct child of the laid-out article. */
export interface BlockBox {
  top: number;
  height: number;
  /** Tables, code, diagrams, formulas and images: better moved whole to the next page. */
  keepTogether: boolean;
}

/**
 * Tops of keep-together blocks that would run past a page's worth of layout from the
 * previous candidate, and that start far enough (a tenth of a page) below it.
 */
export function breakCandidates(blocks: readonly BlockBox[], pageHeight: number): number[] {
  const candidates: number[] = [];
  let lastBreak = 0;
  for (const { top, height, keepTogether } of blocks) {
    if (!keepTogether) continue;
    if (top + height - lastBreak > pageHeight && top - lastBreak > 0.1 * pageHeight) {
      candidates.push(top);
      lastBreak = top;
    }
  }
  return candidates;
}

/** A page: rows [start, end) of the layout. */
export interface PageRange {
  start: number;
  end: number;
}

/** A stretch of layout, [top, bottom], that a page end should not fall inside. */
export interface Span {
  top: number;
  bottom: number;
}

/** Spans sorted by top, overlapping ones joined; spans that only touch stay apart. */
export function mergedSpans(spans: readonly Span[]): Span[] {
  const sorted = spans.filter((span) => span.bottom > span.top).sort((a, b) => a.top - b.top);
  const merged: Span[] = [];
  for (const span of sorted) {
    const last = merged.at(-1);
    if (last && span.top < last.bottom) last.bottom = Math.max(last.bottom, span.bottom);
    else merged.push({ ...span });
  }
  return merged;
}

/**
 * Each heading's span reaching down to the end of the first line below it, so that a page
 * never ends between a heading and what it heads. `lines` is sorted by top.
 */
export function gluedHeadings(headings: readonly Span[], lines: readonly Span[]): Span[] {
  return headings.map((heading) => {
    const next = lines[firstAtOrBelow(lines, heading.bottom - 0.5)];
    return next ? { top: heading.top, bottom: Math.max(heading.bottom, next.bottom) } : heading;
  });
}

/** Index of the first span whose top is at least `y` (the length when there is none). */
function firstAtOrBelow(spans: readonly Span[], y: number): number {
  let low = 0;
  let high = spans.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (spans[middle].top < y) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * What a page end must not cut, from the strictest to the least: `whole` also keeps tables,
 * code, pictures and formulas together, `lines` keeps only lines of text, headings with the
 * line below them, table rows and inline pictures. Both are merged (see `mergedSpans`).
 */
export interface PageGuards {
  whole: Span[];
  lines: Span[];
}

export function pageGuards(lines: Span[], headings: Span[], blocks: Span[]): PageGuards {
  const sortedLines = mergedSpans(lines);
  const guarded = [...lines, ...gluedHeadings(headings, sortedLines)];
  return { whole: mergedSpans([...guarded, ...blocks]), lines: mergedSpans(guarded) };
}

/**
 * Where a page from `start` ends instead of at `end` so that it cuts nothing in `spans`. A
 * page end already in a gap stays in it: at the gap's middle when that is not below `end`, so
 * that the ink of a line (which can reach a little past its box) stays clear of the page's
 * edge, else at `end`. A page end inside a span moves to the middle of the gap above it. Null
 * when that is not in the page's lower half.
 */
function endOutside(spans: readonly Span[], start: number, end: number, pageHeight: number) {
  const floor = start + 0.5 * pageHeight;
  const index = firstAtOrBelow(spans, end) - 1;
  if (index < 0) return end;
  const gapAbove = (i: number) => {
    const above = Math.max(spans[i - 1]?.bottom ?? spans[i].top, start);
    return above + (spans[i].top - above) / 2;
  };
  if (spans[index].bottom <= end) {
    // Between two spans (or below the last). Moving above the span that ends the gap would
    // send a whole block that fits on to the next page.
    const middle = index + 1 < spans.length ? gapAbove(index + 1) : end;
    return middle <= end && middle > floor ? middle : end;
  }
  const cut = gapAbove(index);
  return cut > floor ? cut : null;
}

/**
 * Cuts a layout of height `total` into pages of at most `pageHeight`, ending a page early at
 * a candidate that lies in its second half. A page ending at its full height ends instead
 * between lines, never in a heading nor right below one (`guards`); when nothing in the
 * page's lower half allows that, it ends at its full height.
 */
export function pageRanges(
  candidates: readonly number[],
  total: number,
  pageHeight: number,
  guards?: PageGuards,
): PageRange[] {
  const sorted = [...candidates].sort((a, b) => a - b);
  const pages: PageRange[] = [];
  let start = 0;
  let next = 0;
  while (start < total - 2) {
    let end = start + pageHeight;
    while (next < sorted.length && sorted[next] <= start + 0.5 * pageHeight) next += 1;
    if (next < sorted.length && sorted[next] < end) end = sorted[next];
    else if (guards && end < total) {
      end =
        endOutside(guards.whole, start, end, pageHeight) ??
        endOutside(guards.lines, start, end, pageHeight) ??
        end;
    }
    if (end > total) end = total;
    pages.push({ start, end });
    start = end;
  }
  if (pages.length === 0) pages.push({ start: 0, end: total });
  return pages;
}

/** Tops of the slices that cover a layout of height `total`. */
export function sliceTops(total: number): number[] {
  const tops: number[] = [];
  for (let y = 0; y < total; y += SLICE_HEIGHT) tops.push(y);
  return tops;
}

/** One copy from a slice canvas onto a page canvas, in device pixels. */
export interface SliceCopy {
  slice: number;
  sourceRow: number;
  rows: number;
  targetRow: number;
}

/** The copies that assemble one page from the slices (at most two for a page). */
export function pageCopies(page: PageRange, sliceCount: number): SliceCopy[] {
  const copies: SliceCopy[] = [];
  const scale = PDF_CAPTURE_SCALE;
  for (let c = page.start; c < page.end - 0.5;) {
    const slice = Math.min(sliceCount - 1, Math.floor(c / SLICE_HEIGHT));
    const sliceTop = slice * SLICE_HEIGHT;
    copies.push({
      slice,
      sourceRow: Math.round(scale * (c - sliceTop)),
      rows: Math.round(scale * Math.min(page.end - c, sliceTop + SLICE_HEIGHT - c)),
      targetRow: Math.round(scale * (c - page.start)),
    });
    // Slices cover the whole layout, so the next slice always starts beyond `c`; the guard
    // only keeps a mismatched count from looping.
    if (sliceTop + SLICE_HEIGHT <= c) break;
    c = sliceTop + SLICE_HEIGHT;
  }
  return copies;
}
