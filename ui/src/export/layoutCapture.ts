// Captures of the PDF layout, a stretch of rows at a time, each narrowed to the blocks around
// it: the capture library copies, styles, lays out and walks everything it is given, all in
// one go that holds the window, so a short stretch of a long document must cost what that
// stretch holds, not what the document holds.
import { captureElement } from './capture';
import { PDF_CAPTURE_SCALE } from './pdfLayout';
import { BlockPlaces, narrowFullCopy, SkippedBlocks } from './sliceNarrowing';

/** Room the capture window gets beside the layout, and its height. */
const WINDOW_MARGIN = 40;
const CAPTURE_WINDOW_HEIGHT = 2000;

/**
 * Frees a canvas's pixels at once. Left to the collector, the canvases of a long document pile
 * up by the hundred and go in one pause of many seconds.
 */
export function release(canvas: HTMLCanvasElement): void {
  canvas.width = 0;
  canvas.height = 0;
}

export class LayoutCapture {
  /**
   * Where the blocks stand: read on the column itself, which is laid out as the capture's copy
   * is, and taken from a full copy instead once a capture has shown otherwise.
   */
  private places: BlockPlaces;

  constructor(
    private readonly column: HTMLElement,
    private readonly width: number,
    private readonly signal?: AbortSignal,
  ) {
    this.places = new BlockPlaces(column);
  }

  /**
   * Device rows [from, to) of the column at the PDF's scale, counted from its top. The rows
   * are those a capture of a taller stretch holds at the same place: the capture moves the
   * layout by whole device pixels, so every glyph and edge falls on the same pixels.
   */
  rows(from: number, to: number): Promise<HTMLCanvasElement> {
    return this.capture(from / PDF_CAPTURE_SCALE, (to - from) / PDF_CAPTURE_SCALE);
  }

  /**
   * The blocks far from the stretch are left out before the capture copies the column. When
   * the copy's kept blocks cannot be put back in place that way, the stretch is captured
   * again from a full copy, narrowed on the copy's own layout (or not at all).
   */
  private async capture(y: number, height: number): Promise<HTMLCanvasElement> {
    const options = {
      x: 0,
      y,
      width: this.width,
      height,
      scale: PDF_CAPTURE_SCALE,
      windowWidth: this.width + WINDOW_MARGIN,
      windowHeight: CAPTURE_WINDOW_HEIGHT,
      signal: this.signal,
    };
    const span = this.places.span(y, height);
    if (span) {
      const skipped = new SkippedBlocks(this.column, span, this.places);
      const canvas = await captureElement(this.column, options, skipped);
      if (skipped.placed) return canvas;
      release(canvas);
    }
    return captureElement(this.column, options, {
      prepareCopy: (copy) => {
        this.places = narrowFullCopy(copy, y, height);
      },
    });
  }
}
