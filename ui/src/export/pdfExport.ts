// The article as an A4 PDF of raster pages: laid out off-screen at a fixed width, cut where
// blocks are best kept whole, and captured page by page, each page's rows once.
import { jsPDF } from 'jspdf';
import { afterNextFrame } from '../article/afterNextFrame';
import { hideCopyButtons } from './capture';
import { LayoutCapture, release } from './layoutCapture';
import { pageRows, type PageRows } from './pageRows';
import {
  breakCandidates,
  JPEG_QUALITY,
  layoutWidth,
  PAGE_IMAGE_WIDTH,
  PAGE_IMAGE_X,
  PAGE_IMAGE_Y,
  pageContentHeight,
  pageGuards,
  pageRanges,
  PDF_CAPTURE_SCALE,
  PDF_PAGE_HEIGHT,
  PDF_PAGE_WIDTH,
  type BlockBox,
  type PageRange,
} from './pdfLayout';
import { layoutLines } from './pdfLines';
import { saveBinaryFile } from './save';
import { SliceInk } from './sliceInk';

const KEEP_TOGETHER_CLASSES = ['math-block', 'katex-display', 'mermaid-block', 'table-wrap'];
const KEEP_TOGETHER_TAGS = new Set(['TABLE', 'PRE', 'IMG', 'FIGURE']);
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

/** The page picture: its rows copied from the capture, white where no layout row goes. */
function pageCanvas(page: PageRange, rows: PageRows, shot: HTMLCanvasElement, width: number) {
  const scale = PDF_CAPTURE_SCALE;
  const canvas = document.createElement('canvas');
  canvas.width = scale * width;
  canvas.height = Math.ceil(scale * (page.end - page.start));
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2d canvas');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  for (const { from, rows: count, target } of rows.copies) {
    const source = from - rows.from;
    context.drawImage(shot, 0, source, shot.width, count, 0, target, shot.width, count);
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

/** What a caller learns of a PDF in the making, and how it stops one. */
export interface PdfWatch {
  /** Called with the pages done and the page count: first with 0, then after each page. */
  onPages?: (done: number, count: number) => void;
  /** Ends the export with an error, between two steps, once aborted. */
  signal?: AbortSignal;
}

/** The PDF's bytes for `article` as shown now. */
export async function renderPdf(
  article: HTMLElement,
  { onPages, signal }: PdfWatch = {},
): Promise<Uint8Array> {
  signal?.throwIfAborted();
  const width = layoutWidth(article.getBoundingClientRect().width);
  const pageHeight = pageContentHeight(width);
  const format = [PDF_PAGE_WIDTH, PDF_PAGE_HEIGHT];
  const pdf = new jsPDF({ unit: 'px', format, hotfixes: ['px_scaling'] });
  const column = layoutColumn(article, width);
  try {
    const { candidates, guards, total } = measure(column, pageHeight);
    const pages = pageRanges(candidates, total, pageHeight, guards);
    onPages?.(0, pages.length);
    const capture = new LayoutCapture(column, width, signal);
    const ink = new SliceInk(width, total);
    for (const [index, page] of pages.entries()) {
      signal?.throwIfAborted();
      if (index > 0) pdf.addPage(format);
      const rows = pageRows(page, total);
      if (rows) {
        const shot = await capture.rows(rows.from, rows.to);
        const image = await pageImage(page, rows, shot, width, ink);
        const shownHeight = ((page.end - page.start) * PAGE_IMAGE_WIDTH) / width;
        pdf.addImage(image, 'JPEG', PAGE_IMAGE_X, PAGE_IMAGE_Y, PAGE_IMAGE_WIDTH, shownHeight);
      }
      onPages?.(index + 1, pages.length);
      // A task between pages: the window paints, and keys and clicks (a cancel) get through.
      await afterNextFrame({ evenWhenHidden: true });
    }
    ink.finish();
    signal?.throwIfAborted();
  } finally {
    column.remove();
  }
  return new Uint8Array(pdf.output('arraybuffer'));
}

/**
 * One page's JPEG from its captured rows, which are sampled for the blank test first. The
 * capture and the page picture are freed before the next page is captured.
 */
async function pageImage(
  page: PageRange,
  rows: PageRows,
  shot: HTMLCanvasElement,
  width: number,
  ink: SliceInk,
): Promise<Uint8Array> {
  let canvas: HTMLCanvasElement | undefined;
  try {
    ink.take(rows.from, rows.to - rows.from, (stripWidth, count) => {
      const context = shot.getContext('2d');
      if (!context) throw new Error('no 2d canvas');
      return context.getImageData(0, 0, stripWidth, count).data;
    });
    canvas = pageCanvas(page, rows, shot, width);
    release(shot);
    return await jpegBytes(canvas);
  } finally {
    release(shot);
    if (canvas) release(canvas);
  }
}

/** Saves the article as `{baseName}.pdf`; false when the user did not save. */
export async function exportPdfFile(
  article: HTMLElement,
  baseName: string,
  watch: PdfWatch = {},
): Promise<boolean> {
  return saveBinaryFile(`${baseName}.pdf`, await renderPdf(article, watch));
}
