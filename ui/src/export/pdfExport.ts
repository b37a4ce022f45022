// The article as an A4 PDF of raster pages: laid out off-screen at a fixed width, cut where
// blocks are best kept whole, captured in tall slices and assembled page by page.
import { jsPDF } from 'jspdf';
import { breathe } from './breathe';
import { canvasHasContent, captureElement } from './capture';
import {
  breakCandidates,
  JPEG_QUALITY,
  layoutWidth,
  PAGE_IMAGE_WIDTH,
  PAGE_IMAGE_X,
  PAGE_IMAGE_Y,
  pageContentHeight,
  pageCopies,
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
import { saveBinaryFile } from './save';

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

/** An off-screen white column `width` px wide holding a copy of the article. */
function layoutColumn(article: HTMLElement, width: number): HTMLDivElement {
  const column = document.createElement('div');
  column.style.cssText = `width:${width}px;padding:0;background:#fff;position:absolute;left:-99999px;top:0`;
  column.append(article.cloneNode(true));
  document.body.append(column);
  return column;
}

/** Break candidates and total height of the article laid out at `width`. */
function measure(article: HTMLElement, width: number, pageHeight: number) {
  const column = layoutColumn(article, width);
  try {
    const copy = column.firstElementChild!;
    const origin = column.getBoundingClientRect().top;
    const blocks: BlockBox[] = Array.from(copy.children, (block) => {
      const box = block.getBoundingClientRect();
      return { top: box.top - origin, height: box.height, keepTogether: isKeepTogether(block) };
    });
    return {
      candidates: breakCandidates(blocks, pageHeight),
      total: column.scrollHeight + FOOT_ROOM,
    };
  } finally {
    column.remove();
  }
}

/** Room kept around a slice, so what a block paints beyond its box still reaches the slice. */
const SLICE_GUARD = 400;
/** How far, in CSS px, a kept block may sit from where it was before the narrowing counts. */
const PLACE_TOLERANCE = 0.01;

function spacer(owner: Document): HTMLDivElement {
  const element = owner.createElement('div');
  element.style.cssText = 'display:block;margin:0;padding:0;border:0;height:1px';
  return element;
}

/**
 * The capture's copy of the column narrowed to the blocks around one slice: the blocks above
 * are replaced by one spacer whose height puts the first kept block back exactly where it
 * stood, those below by another. It runs on the copy as laid out for the capture (images
 * loaded), and the capture then walks and paints only what remains, so a slice of a long
 * document costs about what a slice of a short one does. The kept blocks are checked to
 * stand where they stood; anything else puts every block back.
 */
class NarrowedColumn {
  private readonly article: HTMLElement;
  private readonly blocks: HTMLElement[];
  private readonly tops: number[] = [];
  private readonly bottoms: number[] = [];
  private readonly articleHeight: number;

  constructor(private readonly column: HTMLElement) {
    this.article = column.firstElementChild as HTMLElement;
    this.blocks = Array.from(this.article.children) as HTMLElement[];
    for (const block of this.blocks) {
      const box = this.box(block);
      this.tops.push(box.top);
      this.bottoms.push(box.bottom);
    }
    this.articleHeight = this.article.getBoundingClientRect().height;
  }

  /** Narrows the column to the slice from `top`, `height` px tall. */
  narrow(top: number, height: number): void {
    const low = top - SLICE_GUARD;
    const high = top + height + SLICE_GUARD;
    const first = this.bottoms.findIndex((bottom) => bottom > low);
    const last = this.tops.findLastIndex((blockTop) => blockTop < high);
    if (first <= 0 && (last === -1 || last === this.blocks.length - 1)) return;
    if (first === -1 || last < first) return;
    const kept = this.blocks.slice(first, last + 1);
    const lead = spacer(this.column.ownerDocument);
    const tail = spacer(this.column.ownerDocument);
    this.article.replaceChildren(...(first > 0 ? [lead] : []), ...kept, tail);
    if (first > 0 && !this.placeFirst(lead, kept[0], this.tops[first])) return this.restore();
    tail.style.height = '0px';
    const shortBy = this.articleHeight - this.article.getBoundingClientRect().height;
    tail.style.height = `${Math.max(0, shortBy)}px`;
    const inPlace = kept.every(
      (block, i) => Math.abs(this.box(block).top - this.tops[first + i]) <= PLACE_TOLERANCE,
    );
    if (!inPlace) this.restore();
  }

  restore(): void {
    this.article.replaceChildren(...this.blocks);
  }

  /** Grows `lead` until `block` stands at `target`; false when it cannot be put there. */
  private placeFirst(lead: HTMLElement, block: HTMLElement, target: number): boolean {
    let leadHeight = 1;
    for (let attempt = 0; attempt < 3; attempt += 1) {
      const off = target - this.box(block).top;
      if (Math.abs(off) <= PLACE_TOLERANCE) return true;
      leadHeight += off;
      if (leadHeight <= 0) return false;
      lead.style.height = `${leadHeight}px`;
    }
    return Math.abs(target - this.box(block).top) <= PLACE_TOLERANCE;
  }

  private box(block: HTMLElement): { top: number; bottom: number } {
    const origin = this.column.getBoundingClientRect().top;
    const box = block.getBoundingClientRect();
    return { top: box.top - origin, bottom: box.bottom - origin };
  }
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

  constructor(
    private readonly column: HTMLElement,
    private readonly width: number,
    private readonly total: number,
  ) {
    this.tops = sliceTops(total);
  }

  get count(): number {
    return this.tops.length;
  }

  /** Captures every slice down to `index`; a blank one ends the export as before. */
  async captureThrough(index: number): Promise<void> {
    while (this.slices.length <= Math.min(index, this.tops.length - 1)) {
      const y = this.tops[this.slices.length];
      const height = Math.min(SLICE_HEIGHT, this.total - y);
      const slice = await captureElement(
        this.column,
        {
          x: 0,
          y,
          width: this.width,
          height,
          scale: PDF_CAPTURE_SCALE,
          windowWidth: this.width + WINDOW_MARGIN,
          windowHeight: CAPTURE_WINDOW_HEIGHT,
        },
        (copy) => new NarrowedColumn(copy).narrow(y, height),
      );
      if (!canvasHasContent(slice)) throw new Error(`blank chunk at ${y}`);
      this.slices.push(slice);
      await breathe();
    }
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
      slice.width = 0;
      slice.height = 0;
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
  const { candidates, total } = measure(article, width, pageHeight);
  const format = [PDF_PAGE_WIDTH, PDF_PAGE_HEIGHT];
  const pdf = new jsPDF({ unit: 'px', format, hotfixes: ['px_scaling'] });
  const pages = pageRanges(candidates, total, pageHeight);
  const column = layoutColumn(article, width);
  try {
    const slices = new SliceCapture(column, width, total);
    for (const [index, page] of pages.entries()) {
      if (index > 0) pdf.addPage(format);
      const height = page.end - page.start;
      if (height <= 0) continue;
      const copies = pageCopies(page, slices.count);
      const lowest = copies.at(-1)?.slice ?? 0;
      await slices.captureThrough(lowest);
      const image = await jpegBytes(pageCanvas(page, copies, slices, width));
      slices.releaseAbove(lowest);
      const shownHeight = (height * PAGE_IMAGE_WIDTH) / width;
      pdf.addImage(image, 'JPEG', PAGE_IMAGE_X, PAGE_IMAGE_Y, PAGE_IMAGE_WIDTH, shownHeight);
      await breathe();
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
