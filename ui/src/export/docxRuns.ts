// Inline content of the article as Word text runs, with the formatting of its elements.
import { ShadingType, TextRun, UnderlineType, type IRunOptions } from 'docx';

/** Run properties handed down from enclosing elements. */
export type RunStyle = Omit<IRunOptions, 'text' | 'children' | 'break'>;

const INLINE_STYLES: Record<string, RunStyle> = {
  b: { bold: true },
  strong: { bold: true },
  i: { italics: true },
  em: { italics: true },
  del: { strike: true },
  s: { strike: true },
  code: { font: 'Consolas', shading: { type: ShadingType.CLEAR, fill: 'EFF1F3' } },
  // The target is not kept: the link reads as one, coloured and underlined.
  a: { color: '0969DA', underline: { type: UnderlineType.SINGLE } },
};

const SKIPPED_TAGS = new Set(['input', 'button']);
const WHITE_SPACE = /\s+/g;

/**
 * True for the hidden copy of a formula the math typesetter keeps for screen readers; its
 * text would repeat the visible formula twice more.
 */
function isHiddenMath(element: Element): boolean {
  return element.classList.contains('katex-mathml');
}

/**
 * The box the viewer shows for a picture it does not show (blocked or missing). Its text is
 * the viewer's own message; the document's words for the picture are its alternative text.
 */
export function isPicturePlaceholder(element: Element): element is HTMLElement {
  return element.classList.contains('asset-placeholder');
}

/** The alternative text of the picture a placeholder stands for; empty when it had none. */
export function placeholderText(placeholder: HTMLElement): string {
  return (placeholder.dataset.alt ?? '').replace(WHITE_SPACE, ' ');
}

/** The text of `element` as the document has it: each placeholder reads as its picture's words. */
export function documentText(element: Element): string {
  const copy = element.cloneNode(true) as Element;
  for (const box of Array.from(copy.querySelectorAll('.asset-placeholder'))) {
    box.replaceWith(placeholderText(box as HTMLElement));
  }
  return copy.textContent ?? '';
}

function collect(node: Node, style: RunStyle, runs: TextRun[]): void {
  for (const child of Array.from(node.childNodes)) {
    if (child.nodeType === Node.TEXT_NODE) {
      runs.push(
        new TextRun({ ...style, text: (child.textContent ?? '').replace(WHITE_SPACE, ' ') }),
      );
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      const element = child as Element;
      const tag = element.tagName.toLowerCase();
      if (tag === 'br') runs.push(new TextRun({ text: '', break: 1 }));
      else if (isPicturePlaceholder(element)) {
        const text = placeholderText(element);
        if (text !== '') runs.push(new TextRun({ ...style, text }));
      } else if (SKIPPED_TAGS.has(tag) || isHiddenMath(element)) continue;
      else collect(element, { ...style, ...INLINE_STYLES[tag] }, runs);
    }
  }
}

/** The runs of `node`'s content; one empty run when it has none. */
export function docxRuns(node: Node, inherited: RunStyle = {}): TextRun[] {
  const runs: TextRun[] = [];
  collect(node, inherited, runs);
  if (runs.length === 0) runs.push(new TextRun({ ...inherited, text: '' }));
  return runs;
}
