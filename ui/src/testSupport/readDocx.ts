// Reads back a packed Word document for tests: the body's paragraphs and tables, with the
// XML of each so that a test can look at the properties it cares about.
import JSZip from 'jszip';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

export interface ReadParagraph {
  kind: 'p';
  text: string;
  xml: Element;
}

export interface ReadTable {
  kind: 'tbl';
  /** Cell texts, row by row. */
  rows: string[][];
  xml: Element;
}

export type ReadBlock = ReadParagraph | ReadTable;

function paragraphText(p: Element): string {
  let text = '';
  for (const node of Array.from(p.getElementsByTagNameNS(W, '*'))) {
    if (node.localName === 't') text += node.textContent ?? '';
    else if (node.localName === 'br') text += '\n';
  }
  return text;
}

/** The first descendant `w:{name}` of `element`, or null. */
export function w(element: Element, name: string): Element | null {
  return element.getElementsByTagNameNS(W, name)[0] ?? null;
}

/** The `w:{attribute}` value of the first descendant `w:{name}`. */
export function wAttr(element: Element, name: string, attribute: string): string | null {
  return w(element, name)?.getAttributeNS(W, attribute) ?? null;
}

export interface ReadDocument {
  blocks: ReadBlock[];
  /** Every file in the package and its bytes. */
  files: Map<string, Uint8Array>;
}

export async function readDocx(bytes: Uint8Array): Promise<ReadDocument> {
  const zip = await JSZip.loadAsync(bytes);
  const files = new Map<string, Uint8Array>();
  for (const name of Object.keys(zip.files)) {
    if (!zip.files[name].dir) files.set(name, await zip.files[name].async('uint8array'));
  }
  const xml = new TextDecoder().decode(files.get('word/document.xml'));
  const doc = new DOMParser().parseFromString(xml, 'application/xml');
  const body = doc.getElementsByTagNameNS(W, 'body')[0];
  const blocks: ReadBlock[] = [];
  for (const child of Array.from(body.children)) {
    if (child.localName === 'p') blocks.push({ kind: 'p', text: paragraphText(child), xml: child });
    if (child.localName === 'tbl') {
      const rows = Array.from(child.getElementsByTagNameNS(W, 'tr'), (row) =>
        Array.from(row.getElementsByTagNameNS(W, 'tc'), (cell) =>
          Array.from(cell.getElementsByTagNameNS(W, 'p'), paragraphText).join('\n'),
        ),
      );
      blocks.push({ kind: 'tbl', rows, xml: child });
    }
  }
  return { blocks, files };
}
