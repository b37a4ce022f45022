// The article as an A4 PDF of raster pages: laid out off-screen at a fixed width, cut where
// blocks are best kept whole, captured in tall slices and assembled page by page.
import { jsPDF } from 'jspdf';
import { afterNextFrame } from '../article/afterNextFrame';
import { canvasHasContent, captureElement, hideCopyButtons } from './capture';
import {
  breakCandidates,
  JPEG_QUALITY,
  layoutWidth,
  PAGE_IMAGE_WIDTH,
  PAGE_IMAGE_X,
  PAGE_IMAGE_Y,
  pageContentHeight,
  pageCopies,
  pageGuards,
  pageRanges,
  PDF_CAPTURE_SCALE,
  PDF_PAGE_HEIGHT,
  PDF_PAGE_WIDTH,
  SLICE_HEIGHT,
  sliceTops,
  type BlockBox,
  type PageRange,
  type SliceCopy,
} from './pdfLayout';
import { layoutLines } from './pdfLines';
import { saveBinaryFile } from './save';
import { BlockPlaces, narrowFullCopy, SkippedBlocks } from './sliceNarrowing';

const KEEP_TOGETHER_CLASSES = ['math-block', 'katex-display', 'mermaid-block', 'table-wrap'];
const KEEP_TOGETHER_TAGS = new Set(['TABLE', 'PRE', 'IMG', 'FIGURE']);
/** Room the capture window gets beside the layout, and its height. */
const WINDOW_MARGIN = 40;
const CAPTURE_WINDOW_HEIGHT = 2000;
/** Extra rows below the layout, so nothing at its foot is cut. */
const FOOT_ROOM = 8;

function isKeepTogether(block: Element): boolean {
  return (
    KEEP_TOGETHER_CLASSES.some((name) => block.classList.contains(name)) ||
    KEEP_TOGETHER_TAGS.has(block.tagName.toUpperCase()) ||
    block.querySelector('img, figure, svg') !== null
  );
}

/**
 * An off-screen white column `width` px wide holding a copy of the article as the capture
 * paints it. The copy buttons are hidden here as in the capture: a code block without its
 * button stands shorter, and page ends measured with the buttons would drift from the painted
 * pages by some 200 px down a 400 KB document, enough to cut the tables they are meant to
 * keep whole.
 */
export function layoutColumn(article: HTMLElement, width: number): HTMLDivElement {
  const column = document.createElement('div');
  column.style.cssText = `width:${width}px;padding:0;background:#fff;position:absolute;left:-99999px;top:0`;
  const copy = article.cloneNode(true) as HTMLElement;
  hideCopyButtons(copy);
  column.append(copy);
  document.body.append(column);
  return column;
}

/** Break candidates, what page ends must not cut, and total height of the laid-out column. */
function measure(column: HTMLElement, pageHeight: number) {
  const copy = column.firstElementChild!;
  const origin = column.getBoundingClientRect().top;
  const blocks: BlockBox[] = Array.from(copy.children, (block) => {
    const box = block.getBoundingClientRect();
    return { top: box.top - origin, height: box.height, keepTogether: isKeepTogether(block) };
  });
  const { lines, headings } = layoutLines(copy, origin);
  const whole = blocks
    .filter((block) => block.keepTogether)
    .map(({ top, height }) => ({ top, bottom: top + height }));
  return {
    candidates: breakCandidates(blocks, pageHeight),
    guards: pageGuards(lines, headings, whole),
    total: column.scrollHeight + FOOT_ROOM,
  };
}

/**
 * Frees a canvas's pixels at once. Left to the collector, the canvases of a long document pile
 * up by the hundred and go in one pause of many seconds.
 */
function release(canvas: HTMLCanvasElement): void {
  canvas.width = 0;
  canvas.height = 0;
}

/**
 * The column's slices, captured in order as the pages need them. A page is assembled from
 * at most two slices and the pages go down the document, so a slice above the current page
 * is released at once: memory stays at two slices however long the document is, where
 * holding them all took gigabytes for a long document.
 */
class SliceCapture {
  private readonly tops: number[];
  private readonly slices: (HTMLCanvasElement | undefined)[] = [];
  /**
   * Where the blocks stand: read on the column itself, which is laid out as the capture's copy
   * is, and taken from a full copy instead once a capture has shown otherwise.
   */
  private places: BlockPlaces;

  constructor(
    private readonly column: HTMLElement,
    private readonly width: number,
    private readonly total: number,
  ) {
    this.tops = sliceTops(total);
    this.places = new BlockPlaces(column);
  }

  get count(): number {
    return this.tops.length;
  }

  /** Captures every slice down to `index`; a blank one ends the export with an error. */
  async captureThrough(index: number): Promise<void> {
    while (this.slices.length <= Math.min(index, this.tops.length - 1)) {
      const y = this.tops[this.slices.length];
      const height = Math.min(SLICE_HEIGHT, this.total - y);
      const slice = await this.capture(y, height);
      if (!canvasHasContent(slice)) throw new Error(`blank chunk at ${y}`);
      this.slices.push(slice);
      await afterNextFrame({ evenWhenHidden: true });
    }
  }

  /**
   * One slice. The blocks far from it are left out before the capture copies the column; a
   * copy of a whole long document would hold the window for a minute or more. When the
   * copy's kept blocks cannot be put back in place that way, the slice is captured again from
   * a full copy, narrowed on the copy's own layout (or not at all).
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
    };
    const span = this.places.span(y, height);
    if (span) {
      const skipped = new SkippedBlocks(this.column, span, this.places);
      const slice = await captureElement(this.column, options, skipped);
      if (skipped.placed) return slice;
      release(slice);
    }
    return captureElement(this.column, options, {
      prepareCopy: (copy) => {
        this.places = narrowFullCopy(copy, y, height);
      },
    });
  }

  slice(index: number): HTMLCanvasElement {
    const slice = this.slices[index];
    if (!slice) throw new Error(`slice ${index} is not captured`);
    return slice;
  }

  /** Frees the slices above `index`; no later page reaches back to them. */
  releaseAbove(index: number): void {
    for (let i = 0; i < index; i += 1) {
      const slice = this.slices[i];
      if (!slice) continue;
      release(slice);
      this.slices[i] = undefined;
    }
  }
}

function pageCanvas(page: PageRange, copies: SliceCopy[], slices: SliceCapture, width: number) {
  const scale = PDF_CAPTURE_SCALE;
  const canvas = document.createElement('canvas');
  canvas.width = scale * width;
  canvas.height = Math.ceil(scale * (page.end - page.start));
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2d canvas');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  for (const copy of copies) {
    const slice = slices.slice(copy.slice);
    const { sourceRow, targetRow, rows } = copy;
    context.drawImage(slice, 0, sourceRow, slice.width, rows, 0, targetRow, slice.width, rows);
  }
  return canvas;
}

function jpegBytes(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => {
        if (!blob) return reject(new Error('page image could not be encoded'));
        blob.arrayBuffer().then((buffer) => resolve(new Uint8Array(buffer)), reject);
      },
      'image/jpeg',
      JPEG_QUALITY,
    );
  });
}

/** The PDF's bytes for `article` as shown now. */
export async function renderPdf(article: HTMLElement): Promise<Uint8Array> {
  const width = layoutWidth(article.getBoundingClientRect().width);
  const pageHeight = pageContentHeight(width);
  const format = [PDF_PAGE_WIDTH, PDF_PAGE_HEIGHT];
  const pdf = new jsPDF({ unit: 'px', format, hotfixes: ['px_scaling'] });
  const column = layoutColumn(article, width);
  try {
    const { candidates, guards, total } = measure(column, pageHeight);
    const pages = pageRanges(candidates, total, pageHeight, guards);
    const slices = new SliceCapture(column, width, total);
    for (const [index, page] of pages.entries()) {
      if (index > 0) pdf.addPage(format);
      const height = page.end - page.start;
      if (height <= 0) continue;
      const copies = pageCopies(page, slices.count);
      const lowest = copies.at(-1)?.slice ?? 0;
      await slices.captureThrough(lowest);
      const canvas = pageCanvas(page, copies, slices, width);
      const image = await jpegBytes(canvas);
      release(canvas);
      slices.releaseAbove(lowest);
      const shownHeight = (height * PAGE_IMAGE_WIDTH) / width;
      pdf.addImage(image, 'JPEG', PAGE_IMAGE_X, PAGE_IMAGE_Y, PAGE_IMAGE_WIDTH, shownHeight);
      await afterNextFrame({ evenWhenHidden: true });
    }
    // Every slice is still captured and checked, even one no page draws from.
    await slices.captureThrough(slices.count - 1);
  } finally {
    column.remove();
  }
  return new Uint8Array(pdf.output('arraybuffer'));
}

/** Saves the article as `{baseName}.pdf`; false when the user did not save. */
export async function exportPdfFile(article: HTMLElement, baseName: string): Promise<boolean> {
  return saveBinaryFile(`${baseName}.pdf`, await renderPdf(article));
}
