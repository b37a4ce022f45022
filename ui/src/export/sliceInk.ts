// The blank test of the PDF layout, judged per 9000 px slice as `canvasHasContent` judges a
// slice's canvas, but read from the page pictures as they are captured: the same rows and
// pixels are sampled, so a layout fails exactly where a blank slice failed it before.
import { INK_BELOW, INK_SAMPLES_NEEDED, SAMPLE_ROW_WIDTH, SAMPLE_STRIDE } from './capture';
import { PDF_CAPTURE_SCALE, SLICE_HEIGHT, sliceTops } from './pdfLayout';

interface SliceTally {
  /** The slice's top, CSS px (what the error names). */
  top: number;
  /** Its first and last-but-one device rows, counted from the layout's top. */
  firstRow: number;
  endRow: number;
  step: number;
  /** The next row to sample, and how many samples showed ink so far. */
  nextRow: number;
  ink: number;
}

/** Reads `rows` rows of a picture, `width` pixels wide from its left edge, as RGBA bytes. */
export type StripReader = (width: number, rows: number) => Uint8ClampedArray;

export class SliceInk {
  private readonly slices: SliceTally[];
  private readonly rowWidth: number;

  /** For a layout `width` px wide and `total` px tall. */
  constructor(width: number, total: number) {
    const canvasWidth = Math.floor(PDF_CAPTURE_SCALE * width);
    this.rowWidth = Math.min(canvasWidth, SAMPLE_ROW_WIDTH);
    this.slices = sliceTops(total).map((top) => {
      const rows = Math.floor(PDF_CAPTURE_SCALE * Math.min(SLICE_HEIGHT, total - top));
      const firstRow = PDF_CAPTURE_SCALE * top;
      return {
        top,
        firstRow,
        endRow: firstRow + rows,
        step: Math.max(1, Math.floor(Math.min(canvasWidth, rows) / 40)),
        nextRow: firstRow,
        ink: 0,
      };
    });
  }

  private decided(slice: SliceTally): boolean {
    return slice.ink >= INK_SAMPLES_NEEDED;
  }

  /**
   * Samples the layout rows [from, from + rows), which a picture holds from its top row;
   * `read` is called only when a slice there is still undecided. Fails with "blank chunk at
   * {top}" once every sample of a slice is taken and too few of them showed ink. Rows must
   * come in order down the layout; rows sampled before are not counted again.
   */
  take(from: number, rows: number, read: StripReader): void {
    const to = from + rows;
    let strip: Uint8ClampedArray | null | undefined;
    for (const slice of this.slices) {
      if (slice.endRow <= from || slice.firstRow >= to || this.decided(slice)) continue;
      if (strip === undefined) {
        try {
          strip = this.rowWidth > 0 ? read(this.rowWidth, rows) : new Uint8ClampedArray(0);
        } catch {
          // Pixels that cannot be read (a cross-origin picture) count as ink.
          strip = null;
        }
      }
      if (strip === null) {
        slice.ink = INK_SAMPLES_NEEDED;
        continue;
      }
      this.count(slice, strip, from, to);
      if (slice.nextRow >= slice.endRow && !this.decided(slice)) {
        throw new Error(`blank chunk at ${slice.top}`);
      }
    }
  }

  private count(slice: SliceTally, strip: Uint8ClampedArray, from: number, to: number): void {
    while (slice.nextRow < from) slice.nextRow += slice.step;
    const end = Math.min(to, slice.endRow);
    for (; slice.nextRow < end; slice.nextRow += slice.step) {
      const rowStart = (slice.nextRow - from) * this.rowWidth * 4;
      for (let x = 0; x < this.rowWidth; x += SAMPLE_STRIDE) {
        const i = rowStart + x * 4;
        if (strip[i] < INK_BELOW || strip[i + 1] < INK_BELOW || strip[i + 2] < INK_BELOW) {
          slice.ink += 1;
          if (this.decided(slice)) return;
        }
      }
    }
  }

  /**
   * Fails for a slice that was sampled in part (no page reached its foot) and showed too
   * little ink there. A slice no page reached is not judged: none of it is in the file.
   */
  finish(): void {
    for (const slice of this.slices) {
      if (slice.nextRow > slice.firstRow && slice.nextRow < slice.endRow && !this.decided(slice)) {
        throw new Error(`blank chunk at ${slice.top}`);
      }
    }
  }
}
