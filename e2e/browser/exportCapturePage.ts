// A page exposing the capture and PDF steps directly, for the capture tests in Chromium.
import { captureElement, elementToPng } from '../../ui/src/export/capture';
import { layoutColumn, renderPdf } from '../../ui/src/export/pdfExport';
import { BlockPlaces, SkippedBlocks } from '../../ui/src/export/sliceNarrowing';

declare global {
  interface Window {
    skvoCapture: {
      diagramSize(viewBoxWidth: number, viewBoxHeight: number): Promise<{ w: number; h: number }>;
      blankCapture(): Promise<string>;
      blankPdf(): Promise<string>;
      leftovers(): number;
      measuredAgainstPainted(): Promise<{ measured: number; painted: number }>;
      farSliceNarrowed(): Promise<{ placed: boolean; tops: number[]; same: boolean }>;
      webFontWidths(): Promise<{ page: number; copy: number }>;
    };
  }
}

const SVG = 'http://www.w3.org/2000/svg';

function diagram(width: number, height: number): HTMLElement {
  const block = document.createElement('div');
  block.className = 'mermaid-block';
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('width', '100%');
  const rect = document.createElementNS(SVG, 'rect');
  rect.setAttribute('width', String(width));
  rect.setAttribute('height', String(height));
  rect.setAttribute('fill', '#3355aa');
  svg.append(rect);
  block.append(svg);
  document.body.append(block);
  return block;
}

async function failure(run: () => Promise<unknown>): Promise<string> {
  try {
    await run();
    return 'no failure';
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
}

/**
 * An article of code blocks with copy buttons and a table at its foot; answers where the
 * table stands in the column the PDF's page ends are measured on, and in the capture's copy
 * of that column that is painted.
 */
async function measuredAgainstPainted() {
  const article = document.createElement('article');
  const block = (i: number) =>
    `<div class="code-block"><div class="code-head"><span>js</span>` +
    `<button class="code-copy" style="padding:6px 10px;font-size:14px">Copy</button></div>` +
    `<pre><code>const x${i} = ${i};</code></pre></div>`;
  article.innerHTML =
    Array.from({ length: 60 }, (_, i) => block(i)).join('') +
    '<table id="foot"><tr><td>the table</td></tr></table>';
  document.body.append(article);
  const column = layoutColumn(article, 700);
  try {
    const top = (root: Element) =>
      root.querySelector('#foot')!.getBoundingClientRect().top - root.getBoundingClientRect().top;
    const measured = top(column);
    let painted = Number.NaN;
    const canvas = await captureElement(
      column,
      { width: 700, height: 200, scale: 1 },
      { prepareCopy: (copy) => (painted = top(copy)) },
    );
    canvas.width = 0;
    return { measured, painted };
  } finally {
    column.remove();
    article.remove();
  }
}

/** The red, green, blue and alpha of every pixel of `canvas`. */
function pixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
}

/**
 * A slice 300 000 px down an article whose blocks stand at odd 1/64 px, where the browser's
 * positions are rounded to 1/32 px: answers whether the capture narrowed to the blocks around
 * it kept them in place, where the blocks were read to stand, and whether it painted the
 * same pixels as a capture of the whole column.
 */
async function farSliceNarrowed() {
  // The viewer's styles size every box border-box, spacers included.
  const sizing = document.createElement('style');
  sizing.textContent = '*, *::before, *::after { box-sizing: border-box; }';
  document.head.append(sizing);
  const article = document.createElement('article');
  const paragraph = (i: number) =>
    `<p style="font:15px sans-serif;line-height:17.03125px;margin:0 0 3.015625px">` +
    `Paragraph ${i}: <em>slanted</em> and plain words</p>`;
  article.innerHTML =
    '<div style="height:300000px"></div>' +
    Array.from({ length: 400 }, (_, i) => paragraph(i)).join('');
  document.body.append(article);
  const column = layoutColumn(article, 700);
  try {
    const places = new BlockPlaces(column);
    const y = 300000 + 40 * (17.03125 + 3.015625);
    const options = { x: 0, y, width: 700, height: 600, scale: 1, windowWidth: 740 };
    const skipped = new SkippedBlocks(column, places.span(y, 600)!, places);
    const narrowed = await captureElement(column, options, skipped);
    const full = await captureElement(column, options);
    const a = pixels(narrowed);
    const b = pixels(full);
    const same = a.length === b.length && a.every((value, i) => value === b[i]);
    return { placed: skipped.placed, tops: places.tops.slice(1, 4), same };
  } finally {
    column.remove();
    article.remove();
    sizing.remove();
  }
}

/** The width of a line in the linked sheet's web font, on the page and in the capture's copy. */
async function webFontWidths() {
  const block = document.createElement('div');
  block.innerHTML = '<span class="face">mmmm iiii WWWW</span>';
  document.body.append(block);
  try {
    await document.fonts.load('40px TestFace');
    const width = (root: ParentNode) => root.querySelector('.face')!.getBoundingClientRect().width;
    const page = width(block);
    let copy = Number.NaN;
    const canvas = await captureElement(
      block,
      { scale: 1 },
      { prepareCopy: (c) => (copy = width(c)) },
    );
    canvas.width = 0;
    return { page, copy };
  } finally {
    block.remove();
  }
}

window.skvoCapture = {
  measuredAgainstPainted,
  webFontWidths,
  farSliceNarrowed,
  async diagramSize(width, height) {
    const block = diagram(width, height);
    try {
      const { w, h } = await elementToPng(block);
      return { w, h };
    } finally {
      block.remove();
    }
  },
  blankCapture() {
    const empty = document.createElement('div');
    empty.textContent = ' ';
    document.body.append(empty);
    return failure(() => elementToPng(empty)).finally(() => empty.remove());
  },
  blankPdf() {
    const article = document.createElement('article');
    article.className = 'vq-content';
    article.innerHTML = '<p style="color:#fff">white on white</p>';
    document.body.append(article);
    return failure(() => renderPdf(article)).finally(() => article.remove());
  },
  leftovers: () =>
    Array.from(document.body.children).filter(
      (element) => (element as HTMLElement).style.left === '-99999px',
    ).length,
};
