// Turns page elements into canvases and images: the machinery behind the PDF pages and the
// pictures of formulas and diagrams in the Word export.
import html2canvas, { type Options } from 'html2canvas-pro';

/** Copies every capture hides: the buttons that only make sense on screen. */
const COPY_BUTTONS = '.code-copy, .tbl-copy';

/** Hides the copy buttons under `root`, as every capture shows it. */
export function hideCopyButtons(root: ParentNode): void {
  for (const button of Array.from(root.querySelectorAll<HTMLElement>(COPY_BUTTONS))) {
    button.style.display = 'none';
  }
}

function rulesText(sheet: CSSStyleSheet): string | undefined {
  try {
    return Array.from(sheet.cssRules, (rule) => rule.cssText).join('\n');
  } catch {
    return undefined;
  }
}

/** The rules of the page's linked stylesheets that can be read, by address, in page order. */
function linkedRules(source: Document): Map<string, string> {
  const texts = new Map<string, string>();
  for (const sheet of Array.from(source.styleSheets)) {
    const text = sheet.href ? rulesText(sheet) : undefined;
    if (sheet.href && text !== undefined) texts.set(sheet.href, text);
  }
  return texts;
}

/**
 * A link in the page's head the capture's copy does without: a stylesheet whose rules the
 * copy gets as a style element instead, or a link that paints nothing (module preloads, the
 * icon). Each link the copy kept was fetched again, and the copy waited for all of them
 * before it could be painted: most of the time of a short capture.
 */
function linkLeftOut(node: Element, rules: ReadonlyMap<string, string>): boolean {
  if (node.localName !== 'link' || node.parentElement !== node.ownerDocument.head) return false;
  const link = node as HTMLLinkElement;
  return !link.relList.contains('stylesheet') || rules.has(link.href);
}

function isStylesheetLink(node: Element): node is HTMLLinkElement {
  return node.localName === 'link' && (node as HTMLLinkElement).relList.contains('stylesheet');
}

/**
 * The capture's copy of the page would take its linked stylesheets as links, which load again
 * while the copy is already being painted: the capture then shows unstyled content. The
 * page's own rules, put in place as style elements, apply at once: those of the head's links
 * (`leftOut`, their addresses in page order) at the end of the copy's head, any other link's
 * in its place.
 */
function inlineStylesheets(
  clone: Document,
  rules: ReadonlyMap<string, string>,
  leftOut: readonly string[],
): void {
  for (const href of leftOut) {
    const style = clone.createElement('style');
    style.textContent = rules.get(href) ?? '';
    clone.head.append(style);
  }
  for (const link of Array.from(
    clone.querySelectorAll<HTMLLinkElement>('link[rel~="stylesheet"]'),
  )) {
    const text = rules.get(link.href);
    if (text === undefined) continue;
    const style = clone.createElement('style');
    style.textContent = text;
    link.replaceWith(style);
  }
}

/**
 * The capture waits for the copy's fonts before it calls back, but the copy gets its rules
 * (and with them the formulas' web fonts) only in that call, so nothing has asked for those
 * fonts: the copy would be laid out and measured with fallback fonts while the canvas draws
 * the real glyphs, wider math would push words onto another line, and the page ends measured
 * on the page would not match the pictures. A layout asks for the fonts the copy's text uses;
 * the copy is measured once they are in.
 */
async function webFontsIn(clone: Document, copy: HTMLElement): Promise<void> {
  copy.getBoundingClientRect();
  await clone.fonts?.ready;
}

/** How a caller narrows one capture to the part of `element` it needs. */
export interface CaptureNarrowing {
  /** Elements left out of the capture's copy altogether (never copied, laid out or painted). */
  skip?: (node: Element) => boolean;
  /** Gets the capture's laid-out copy of `element` last, before it is painted. */
  prepareCopy?: (copy: HTMLElement) => void;
}

/** Canvas capture of `element` in the light theme, copy buttons hidden; `options` win. */
export function captureElement(
  element: HTMLElement,
  options: Partial<Options> = {},
  { skip, prepareCopy }: CaptureNarrowing = {},
): Promise<HTMLCanvasElement> {
  const rules = linkedRules(element.ownerDocument);
  const leftOut: string[] = [];
  const leaveOut = (node: Element) => {
    if (!linkLeftOut(node, rules)) return false;
    if (isStylesheetLink(node)) leftOut.push(node.href);
    return true;
  };
  return html2canvas(element, {
    backgroundColor: '#ffffff',
    logging: false,
    useCORS: true,
    onclone: async (clone, copy) => {
      inlineStylesheets(clone, rules, leftOut);
      clone.documentElement.removeAttribute('data-theme');
      hideCopyButtons(clone);
      await webFontsIn(clone, copy);
      prepareCopy?.(copy);
    },
    // Only the captured element is painted; the rest of the page (the live article above all)
    // would be copied into the capture's frame for nothing, once per capture.
    ignoreElements: (node) =>
      (node.parentElement === node.ownerDocument.body && !node.contains(element)) ||
      leaveOut(node) ||
      (skip?.(node) ?? false),
    ...options,
  });
}

/** The blank test's samples: every tenth of the first 200 pixels of a row, dark below 245. */
export const SAMPLE_ROW_WIDTH = 200;
export const SAMPLE_STRIDE = 10;
export const INK_BELOW = 245;
export const INK_SAMPLES_NEEDED = 4;

/**
 * False when the canvas looks blank: no more than three of the sampled pixels (every tenth
 * of the first 200 of every step-th row) have a channel below 245. A canvas that cannot be
 * read counts as holding content.
 */
export function canvasHasContent(canvas: HTMLCanvasElement): boolean {
  const { width, height } = canvas;
  const step = Math.max(1, Math.floor(Math.min(width, height) / 40));
  const rowWidth = Math.min(width, SAMPLE_ROW_WIDTH);
  if (rowWidth <= 0) return false;
  try {
    const context = canvas.getContext('2d');
    if (!context) return true;
    // One read of the sampled strip: a read per row cost seconds a slice in WebKitGTK.
    const strip = context.getImageData(0, 0, rowWidth, height).data;
    let count = 0;
    for (let y = 0; y < height; y += step) {
      const rowStart = y * rowWidth * 4;
      for (let x = 0; x < rowWidth; x += SAMPLE_STRIDE) {
        const i = rowStart + x * 4;
        if (strip[i] < INK_BELOW || strip[i + 1] < INK_BELOW || strip[i + 2] < INK_BELOW) {
          count += 1;
          if (count >= INK_SAMPLES_NEEDED) return true;
        }
      }
    }
    return false;
  } catch {
    return true;
  }
}

/** A captured picture: PNG data URL and its size in CSS pixels. */
export interface CapturedImage {
  url: string;
  w: number;
  h: number;
}

const SVG_MIN_WIDTH = 60;
const SVG_MAX_WIDTH = 560;
const MIN_CAPTURE_WIDTH = 40;
const MIN_CAPTURE_HEIGHT = 24;
const PICTURE_FRAME =
  'background:#fff;padding:6px 10px;display:inline-block;color:#1f2328;' +
  'position:absolute;left:-99999px;top:0';

function pictureSource(element: Element): Element {
  return (
    element.querySelector('svg.mermaid') ??
    element.querySelector('svg') ??
    element.querySelector('.katex-display') ??
    element.querySelector('.katex') ??
    element
  );
}

/** Gives a diagram a definite width from its view box, within what a document page holds. */
function fixSvgWidth(svg: SVGSVGElement): void {
  const box = svg.viewBox?.baseVal;
  if (!box || box.width === 0 || box.height === 0) return;
  const width = Math.min(SVG_MAX_WIDTH, Math.max(SVG_MIN_WIDTH, Math.round(box.width)));
  svg.setAttribute('width', String(width));
  svg.setAttribute('height', String(Math.round((width * box.height) / box.width)));
  svg.style.maxWidth = 'none';
  svg.style.width = `${width}px`;
  svg.style.height = 'auto';
}

/**
 * A PNG of the diagram or formula inside `element` (or of `element` itself), on white with
 * a small margin, at `scale` device pixels per CSS pixel. Fails with "blank capture" when
 * nothing visible came out.
 */
export async function elementToPng(element: Element, scale = 3): Promise<CapturedImage> {
  const copy = pictureSource(element).cloneNode(true) as Element;
  if (copy instanceof SVGSVGElement) fixSvgWidth(copy);
  const frame = document.createElement('div');
  frame.style.cssText = PICTURE_FRAME;
  frame.append(copy);
  document.body.append(frame);
  let canvas: HTMLCanvasElement;
  try {
    const width = Math.max(MIN_CAPTURE_WIDTH, frame.scrollWidth);
    const height = Math.max(MIN_CAPTURE_HEIGHT, frame.scrollHeight);
    canvas = await captureElement(frame, {
      scale,
      width,
      height,
      windowWidth: width + 40,
      windowHeight: height + 40,
    });
  } finally {
    frame.remove();
  }
  if (!canvasHasContent(canvas)) throw new Error('blank capture');
  return { url: canvas.toDataURL('image/png'), w: canvas.width / scale, h: canvas.height / scale };
}
