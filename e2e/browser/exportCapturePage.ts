// A page exposing the capture and PDF steps directly, for the capture tests in Chromium.
import { elementToPng } from '../../ui/src/export/capture';
import { renderPdf } from '../../ui/src/export/pdfExport';

declare global {
  interface Window {
    skvoCapture: {
      diagramSize(viewBoxWidth: number, viewBoxHeight: number): Promise<{ w: number; h: number }>;
      blankCapture(): Promise<string>;
      blankPdf(): Promise<string>;
      leftovers(): number;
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

window.skvoCapture = {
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
