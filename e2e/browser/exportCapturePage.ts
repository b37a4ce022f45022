// A page exposing the capture and PDF steps directly, for the capture tests in Chromium.
import { captureElement, elementToPng } from '../../ui/src/export/capture';
import { layoutColumn, renderPdf } from '../../ui/src/export/pdfExport';

declare global {
  interface Window {
    skvoCapture: {
      diagramSize(viewBoxWidth: number, viewBoxHeight: number): Promise<{ w: number; h: number }>;
      blankCapture(): Promise<string>;
      blankPdf(): Promise<string>;
      leftovers(): number;
      measuredAgainstPainted(): Promise<{ measured: number; painted: number }>;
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

window.skvoCapture = {
  measuredAgainstPainted,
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
