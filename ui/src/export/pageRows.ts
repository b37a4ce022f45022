// Which rows of the captured layout make up one PDF page, in device pixels counted from the
// layout's top. The page ends, and the rounding of every row, are those of a page assembled
// from 9000 px slices (`pageCopies`); capturing just those rows paints the same page while
// holding one page's pixels instead of two slices.
import {
  PDF_CAPTURE_SCALE,
  pageCopies,
  SLICE_HEIGHT,
  sliceTops,
  type PageRange,
} from './pdfLayout';

/** Rows `from`..`from + rows` of the layout go to row `target` of the page picture. */
export interface RowCopy {
  from: number;
  rows: number;
  target: number;
}

/** The layout rows [from, to) one page needs, and where each stretch of them goes. */
export interface PageRows {
  from: number;
  to: number;
  copies: RowCopy[];
}

/** Device rows the slice starting at `top` (CSS px) has in a layout `total` px tall. */
function sliceRows(top: number, total: number): number {
  return Math.floor(PDF_CAPTURE_SCALE * Math.min(SLICE_HEIGHT, total - top));
}

/** The rows of `page` in a layout `total` px tall; null when no row of it is painted. */
export function pageRows(page: PageRange, total: number): PageRows | null {
  const tops = sliceTops(total);
  const copies: RowCopy[] = [];
  for (const copy of pageCopies(page, tops.length)) {
    const sliceTop = PDF_CAPTURE_SCALE * tops[copy.slice];
    // A slice has no rows past its foot: what a page would take from there stays white.
    const rows = Math.min(copy.rows, sliceRows(tops[copy.slice], total) - copy.sourceRow);
    if (rows > 0) copies.push({ from: sliceTop + copy.sourceRow, rows, target: copy.targetRow });
  }
  if (copies.length === 0) return null;
  return {
    from: Math.min(...copies.map((copy) => copy.from)),
    to: Math.max(...copies.map((copy) => copy.from + copy.rows)),
    copies,
  };
}
