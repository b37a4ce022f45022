// The article as a Word document.
import { Document, Packer, Paragraph, TextRun } from 'docx';
import { afterNextFrame } from '../article/afterNextFrame';
import { docxBlock, type DocxBlock } from './docxBlocks';
import { documentText } from './docxRuns';
import { saveBinaryFile } from './save';

/** The document's blocks, element after element; the whole text when nothing came out. */
export async function docxBlocks(article: HTMLElement): Promise<DocxBlock[]> {
  const blocks: DocxBlock[] = [];
  for (const element of Array.from(article.children)) {
    await docxBlock(element, blocks);
    // Captures are heavy; let the window breathe between them.
    if (
      element.querySelector('svg, .katex-display') ||
      element.matches('.math-block, .mermaid-block')
    ) {
      await afterNextFrame({ evenWhenHidden: true });
    }
  }
  if (blocks.length === 0) {
    blocks.push(new Paragraph({ children: [new TextRun({ text: documentText(article) })] }));
  }
  return blocks;
}

/** A Word document holding `blocks` with the export's fonts, spacing and margins. */
export function docxDocument(blocks: DocxBlock[]): Document {
  return new Document({
    styles: {
      default: {
        document: {
          run: {
            font: { ascii: 'Calibri', hAnsi: 'Calibri', eastAsia: 'Microsoft YaHei' },
            size: 22,
          },
          paragraph: { spacing: { line: 300 } },
        },
      },
    },
    sections: [
      {
        properties: { page: { margin: { top: 1134, bottom: 1134, left: 1247, right: 1247 } } },
        children: blocks,
      },
    ],
  });
}

/** The packed document's bytes for `article` as shown now. */
export async function renderDocx(article: HTMLElement): Promise<Uint8Array> {
  const packed = await Packer.toArrayBuffer(docxDocument(await docxBlocks(article)));
  return new Uint8Array(packed);
}

/** Saves the article as `{baseName}.docx`; false when the user did not save. */
export async function exportDocxFile(article: HTMLElement, baseName: string): Promise<boolean> {
  return saveBinaryFile(`${baseName}.docx`, await renderDocx(article));
}
