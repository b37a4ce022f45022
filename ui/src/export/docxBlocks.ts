// The article's blocks as Word paragraphs and tables, one element after another.
import {
  AlignmentType,
  BorderStyle,
  HeadingLevel,
  ImageRun,
  Paragraph,
  ShadingType,
  Table,
  TableCell,
  TableRow,
  TextRun,
  WidthType,
  type IBorderOptions,
} from 'docx';
import { elementToPng, type CapturedImage } from './capture';
import { documentText, docxRuns, isPicturePlaceholder, placeholderText } from './docxRuns';
import { dataUrlBytes, documentImage, sourceBytes, type DocxImageType } from './imageBytes';

export type DocxBlock = Paragraph | Table;

const MAX_IMAGE_WIDTH = 560;
const DEFAULT_IMAGE_WIDTH = 560;
const DEFAULT_IMAGE_HEIGHT = 360;
const ACCENT = '0969DA';

const HEADINGS = {
  h1: HeadingLevel.HEADING_1,
  h2: HeadingLevel.HEADING_2,
  h3: HeadingLevel.HEADING_3,
  h4: HeadingLevel.HEADING_4,
  h5: HeadingLevel.HEADING_5,
  h6: HeadingLevel.HEADING_6,
} as const;

const accentRule: IBorderOptions = { style: BorderStyle.SINGLE, size: 18, color: ACCENT, space: 8 };
const tableLine: IBorderOptions = { style: BorderStyle.SINGLE, size: 4, color: 'C8CED6' };
const noLine: IBorderOptions = { style: BorderStyle.NONE, size: 0, color: 'FFFFFF' };

function allBorders(line: IBorderOptions) {
  return {
    top: line,
    bottom: line,
    left: line,
    right: line,
    insideHorizontal: line,
    insideVertical: line,
  };
}

const FULL_WIDTH = { size: 100, type: WidthType.PERCENTAGE } as const;

/** The empty paragraph that follows a code block or a table. */
function gap(): Paragraph {
  return new Paragraph({ spacing: { after: 120 } });
}

/** A centred picture `width` px wide at most 560, its height in proportion. */
function imageParagraph(data: Uint8Array, type: DocxImageType, width: number, height: number) {
  const shownWidth = Math.min(MAX_IMAGE_WIDTH, width);
  return new Paragraph({
    alignment: AlignmentType.CENTER,
    spacing: { before: 120, after: 120 },
    children: [
      new ImageRun({
        type,
        data,
        transformation: {
          width: Math.round(shownWidth),
          height: Math.round((shownWidth * height) / width),
        },
      }),
    ],
  });
}

/** The picture paragraph of a captured formula or diagram. */
export function docxImageParagraph(result: CapturedImage): Paragraph {
  return imageParagraph(dataUrlBytes(result.url), 'png', result.w, result.h);
}

async function imageBlock(image: HTMLImageElement): Promise<Paragraph | null> {
  const width = image.naturalWidth || DEFAULT_IMAGE_WIDTH;
  const height = image.naturalHeight || DEFAULT_IMAGE_HEIGHT;
  try {
    const bytes = await sourceBytes(image.getAttribute('src') ?? '');
    const { data, type } = await documentImage(bytes, width, height);
    return imageParagraph(data, type, width, height);
  } catch {
    // An image that cannot be read or decoded is left out; the rest of the document stays.
    return null;
  }
}

function codeTable(pre: Element): Table {
  const lines = (pre.textContent ?? '').replace(/\r?\n$/, '').split(/\r?\n/);
  const paragraphs = lines.map(
    (line) =>
      new Paragraph({
        spacing: { after: 0, line: 264 },
        children: [new TextRun({ text: line || ' ', font: 'Consolas', size: 19, color: '24292F' })],
      }),
  );
  return new Table({
    width: FULL_WIDTH,
    borders: allBorders(noLine),
    rows: [
      new TableRow({
        children: [
          new TableCell({
            children: paragraphs,
            shading: { type: ShadingType.CLEAR, fill: 'F6F8FA' },
            margins: { top: 140, bottom: 140, left: 180, right: 180 },
            width: FULL_WIDTH,
          }),
        ],
      }),
    ],
  });
}

function dataTable(table: Element): Table | null {
  const rows = Array.from(table.querySelectorAll('tr'), (row) => {
    const cells = Array.from(row.querySelectorAll('th, td'), (cell) => {
      const header = cell.tagName.toLowerCase() === 'th';
      return new TableCell({
        children: [new Paragraph({ children: docxRuns(cell, header ? { bold: true } : {}) })],
        ...(header ? { shading: { type: ShadingType.CLEAR, fill: 'EFF2F5' } } : {}),
      });
    });
    return new TableRow({ children: cells });
  });
  if (rows.length === 0) return null;
  return new Table({
    width: FULL_WIDTH,
    borders: allBorders(tableLine),
    margins: { top: 80, bottom: 80, left: 120, right: 120 },
    rows,
  });
}

function withoutDescendants(element: Element, selector: string): Element {
  const copy = element.cloneNode(true) as Element;
  for (const found of Array.from(copy.querySelectorAll(selector))) found.remove();
  return copy;
}

function hasWords(element: Element): boolean {
  return documentText(element).trim() !== '';
}

function isCheckBox(element: Element): element is HTMLInputElement {
  return (
    element.tagName.toLowerCase() === 'input' && (element as HTMLInputElement).type === 'checkbox'
  );
}

const CODE_BLOCKS = '.code-block, pre';

/**
 * Takes the code blocks out of `flattened`, a copy about to become one paragraph, and answers
 * them in order. Joined into prose, code loses its lines and indentation and runs into the
 * text around it; it follows the paragraph instead.
 */
function takeCodeBlocks(flattened: Element): Element[] {
  const blocks = Array.from(flattened.querySelectorAll(CODE_BLOCKS)).filter(
    (block) => !block.parentElement?.closest(CODE_BLOCKS),
  );
  for (const block of blocks) block.remove();
  return blocks;
}

async function listBlocks(list: Element, ordered: boolean, depth: number, out: DocxBlock[]) {
  let count = 0;
  for (const item of Array.from(list.children)) {
    count += 1;
    const nested = Array.from(item.children).filter((child) =>
      ['ul', 'ol'].includes(child.tagName.toLowerCase()),
    );
    const copy = item.cloneNode(true) as Element;
    for (const child of Array.from(copy.children)) {
      if (['ul', 'ol'].includes(child.tagName.toLowerCase())) child.remove();
    }
    const code = takeCodeBlocks(copy);
    const box = Array.from(item.children).find(isCheckBox);
    const task = box ? (box.checked || box.hasAttribute('checked') ? '[x] ' : '[ ] ') : '';
    const marker = (ordered ? `${count}. ` : '\u2022 ') + task;
    out.push(
      new Paragraph({
        indent: { left: 360 + 360 * depth },
        spacing: { after: 80 },
        children: [new TextRun({ text: marker }), ...docxRuns(copy)],
      }),
    );
    for (const block of code) await docxBlock(block, out);
    for (const child of nested) {
      await listBlocks(child, child.tagName.toLowerCase() === 'ol', depth + 1, out);
    }
  }
}

async function capturedPicture(element: Element): Promise<Paragraph | null> {
  try {
    return docxImageParagraph(await elementToPng(element));
  } catch {
    // A formula or diagram that cannot be captured falls through to its text.
    return null;
  }
}

function hasDirectSvg(element: Element): boolean {
  return Array.from(element.children).some((child) => child.tagName.toLowerCase() === 'svg');
}

/** Appends to `out` what `element` becomes in the Word document. */
export async function docxBlock(element: Element, out: DocxBlock[]): Promise<void> {
  const tag = element.tagName.toLowerCase();
  const classes = element.classList;
  if (classes.contains('code-copy') || classes.contains('tbl-copy') || tag === 'button') return;

  const isFormula = classes.contains('math-block') || classes.contains('katex-display');
  const isDiagram = classes.contains('mermaid-block') || (tag === 'div' && hasDirectSvg(element));
  if (isFormula || isDiagram) {
    const picture = await capturedPicture(element);
    if (picture) {
      out.push(picture);
      return;
    }
  }

  if (tag in HEADINGS) {
    out.push(
      new Paragraph({
        heading: HEADINGS[tag as keyof typeof HEADINGS],
        spacing: { before: 200, after: 100 },
        children: docxRuns(element),
      }),
    );
  } else if (tag === 'p' && element.querySelector('img')) {
    const text = withoutDescendants(element, 'img');
    if (hasWords(text)) {
      out.push(new Paragraph({ spacing: { after: 60 }, children: docxRuns(text) }));
    }
    for (const image of Array.from(element.querySelectorAll('img'))) {
      const picture = await imageBlock(image);
      if (picture) out.push(picture);
    }
  } else if (tag === 'p') {
    // A paragraph of nothing but pictures not shown, none with words of its own, gives nothing.
    if (element.querySelector('.asset-placeholder') && !hasWords(element)) return;
    out.push(new Paragraph({ spacing: { after: 120 }, children: docxRuns(element) }));
  } else if (tag === 'pre') {
    out.push(codeTable(element), gap());
  } else if (tag === 'blockquote') {
    const quote = element.cloneNode(true) as Element;
    const code = takeCodeBlocks(quote);
    out.push(
      new Paragraph({
        indent: { left: 420 },
        border: { left: accentRule },
        spacing: { before: 120, after: 160 },
        children: docxRuns(quote, { color: '57606A', italics: true }),
      }),
    );
    for (const block of code) await docxBlock(block, out);
  } else if (tag === 'hr') {
    out.push(
      new Paragraph({
        border: { bottom: { style: BorderStyle.SINGLE, size: 6, color: 'D0D7DE' } },
        spacing: { after: 200 },
      }),
    );
  } else if (tag === 'ul' || tag === 'ol') {
    await listBlocks(element, tag === 'ol', 0, out);
  } else if (tag === 'table') {
    const table = dataTable(element);
    if (table) out.push(table);
    out.push(gap());
  } else if (tag === 'img') {
    const picture = await imageBlock(element as HTMLImageElement);
    if (picture) out.push(picture);
  } else if (classes.contains('callout')) {
    const title = element.querySelector('.callout-title');
    if (title) {
      out.push(
        new Paragraph({
          border: { left: accentRule },
          spacing: { before: 120, after: 40 },
          children: [new TextRun({ text: title.textContent ?? '', bold: true })],
        }),
      );
    }
    const body = withoutDescendants(element, '.callout-title');
    const code = takeCodeBlocks(body);
    out.push(
      new Paragraph({
        indent: { left: 240 },
        spacing: { after: 160 },
        children: docxRuns(body),
      }),
    );
    for (const block of code) await docxBlock(block, out);
  } else if (isPicturePlaceholder(element)) {
    const text = placeholderText(element).trim();
    if (text !== '') {
      out.push(new Paragraph({ spacing: { after: 120 }, children: [new TextRun(text)] }));
    }
  } else if (element.children.length > 0) {
    for (const child of Array.from(element.children)) await docxBlock(child, out);
  } else if ((element.textContent ?? '').trim() !== '') {
    out.push(new Paragraph({ spacing: { after: 120 }, children: docxRuns(element) }));
  }
}
