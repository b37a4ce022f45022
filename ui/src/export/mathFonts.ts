// The fonts a standalone HTML file needs for its formulas, carried inside it. The page's own
// font rules name their files by site-root paths, which lead nowhere once the file is opened
// from disk.

import { readableSheets } from './styles';

/** One font face the page declares: what it is for, and where its file is. */
interface DeclaredFace {
  family: string;
  bold: boolean;
  italic: boolean;
  /** The face's file, resolved against the sheet it comes from. */
  url: string;
  format: string;
}

const QUOTES = /^["']|["']$/g;
const SOURCE = /url\(\s*(["']?)([^"')]+)\1\s*\)\s*(?:format\(\s*["']?([\w-]+)["']?\s*\))?/g;

function familyName(name: string): string {
  return name.trim().replace(QUOTES, '');
}

function isBold(weight: string): boolean {
  return weight === 'bold' || Number(weight) >= 600;
}

function isItalic(style: string): boolean {
  return style.startsWith('italic') || style.startsWith('oblique');
}

/** The file a browser opening the page would pick: the first WOFF2, else the first one. */
function preferredSource(src: string, base: string): { url: string; format: string } | null {
  const sources = Array.from(src.matchAll(SOURCE), (match) => ({
    url: new URL(match[2], base).href,
    format: match[3] ?? '',
  }));
  return sources.find((source) => source.format === 'woff2') ?? sources[0] ?? null;
}

function declaredFaces(doc: Document): DeclaredFace[] {
  const faces: DeclaredFace[] = [];
  for (const { sheet, rules } of readableSheets(doc)) {
    for (const rule of rules) {
      if (!(rule instanceof CSSFontFaceRule)) continue;
      const style = rule.style;
      const source = preferredSource(style.getPropertyValue('src'), sheet.href ?? doc.baseURI);
      if (!source) continue;
      faces.push({
        family: familyName(style.getPropertyValue('font-family')),
        bold: isBold(style.getPropertyValue('font-weight') || 'normal'),
        italic: isItalic(style.getPropertyValue('font-style') || 'normal'),
        ...source,
      });
    }
  }
  return faces;
}

/** What one piece of a formula's text is set in. */
interface UsedFont {
  families: string[];
  bold: boolean;
  italic: boolean;
}

// KaTeX's hidden MathML copy, which is not drawn in the formula fonts.
const HIDDEN_MATH = 'katex-mathml';

/**
 * The shape of `formula` that decides its fonts, and nothing else: its text, and for each
 * element a `span` with the element's classes. A document may write its own element of class
 * `katex`; whatever else it carries (pictures, media, styles naming files) never reaches the
 * live page, so measuring loads nothing the article would not.
 */
function fontSkeleton(formula: Element, doc: Document): HTMLSpanElement {
  const copy = doc.createElement('span');
  const classes = formula.getAttribute('class');
  if (classes) copy.setAttribute('class', classes);
  for (const child of Array.from(formula.childNodes)) {
    if (child.nodeType === Node.TEXT_NODE) {
      copy.append(doc.createTextNode(child.textContent ?? ''));
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      const element = child as Element;
      if (!element.classList.contains(HIDDEN_MATH)) copy.append(fontSkeleton(element, doc));
    }
  }
  return copy;
}

/**
 * The fonts the formulas of `html` are set in, read from the styles the page gives them: the
 * formulas are laid out, hidden, in a copy of the article's frame. The formulas are taken from
 * `html` parsed inert, and only their text and classes go into the page (`fontSkeleton`).
 */
function fontsOfFormulas(html: string, doc: Document): UsedFont[] {
  const parsed = new DOMParser().parseFromString(html, 'text/html');
  const formulas = Array.from(parsed.querySelectorAll('.katex')).filter(
    (formula) => !formula.parentElement?.closest('.katex'),
  );
  if (formulas.length === 0) return [];
  const frame = doc.createElement('div');
  frame.style.cssText = 'position:absolute;left:-99999px;top:0;visibility:hidden';
  const article = doc.createElement('article');
  article.className = 'vq-content';
  frame.append(article);
  // Documents repeat their formulas; each distinct one is enough.
  const distinct = new Map<string, Element>();
  for (const formula of formulas) distinct.set(formula.outerHTML, formula);
  article.append(...Array.from(distinct.values(), (formula) => fontSkeleton(formula, doc)));
  doc.body.append(frame);
  try {
    const seen = new Map<string, UsedFont>();
    const view = doc.defaultView ?? window;
    for (const element of Array.from(article.querySelectorAll('*'))) {
      const hasText = Array.from(element.childNodes).some(
        (node) => node.nodeType === Node.TEXT_NODE && (node.textContent ?? '').trim() !== '',
      );
      if (!hasText) continue;
      const style = view.getComputedStyle(element);
      const key = `${style.fontFamily}|${style.fontWeight}|${style.fontStyle}`;
      if (seen.has(key)) continue;
      seen.set(key, {
        families: style.fontFamily.split(',').map(familyName),
        bold: isBold(style.fontWeight),
        italic: isItalic(style.fontStyle),
      });
    }
    return Array.from(seen.values());
  } finally {
    frame.remove();
  }
}

/**
 * The declared faces that `used` needs: for each family named, the face of the same weight
 * and slant, or every face of the family when none matches (the browser would then choose
 * among them).
 */
function facesNeeded(declared: readonly DeclaredFace[], used: readonly UsedFont[]) {
  const needed = new Set<DeclaredFace>();
  for (const font of used) {
    for (const family of font.families) {
      const ofFamily = declared.filter((face) => face.family === family);
      const exact = ofFamily.filter((f) => f.bold === font.bold && f.italic === font.italic);
      for (const face of exact.length > 0 ? exact : ofFamily) needed.add(face);
    }
  }
  return declared.filter((face) => needed.has(face));
}

function dataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error('font could not be read'));
    reader.readAsDataURL(blob);
  });
}

const MEDIA_TYPES: Record<string, string> = {
  woff2: 'font/woff2',
  woff: 'font/woff',
  truetype: 'font/ttf',
  opentype: 'font/otf',
};

async function embeddedRule(face: DeclaredFace): Promise<string> {
  const response = await fetch(face.url);
  if (!response.ok) throw new Error(`font ${face.url}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  const type = MEDIA_TYPES[face.format] ?? 'application/octet-stream';
  const url = await dataUrl(new Blob([bytes], { type }));
  const format = face.format ? ` format("${face.format}")` : '';
  return (
    `@font-face { font-family: ${JSON.stringify(face.family)}; ` +
    `font-style: ${face.italic ? 'italic' : 'normal'}; ` +
    `font-weight: ${face.bold ? 700 : 400}; font-display: block; ` +
    `src: url("${url}")${format}; }`
  );
}

/**
 * Font rules, with the font files inside them as data URLs, for the faces the formulas of
 * `html` use; empty for a document without formulas. A face whose file cannot be read is left
 * out, and the formula falls back to the reader's fonts.
 */
export async function mathFontRules(html: string, doc: Document = document): Promise<string> {
  const used = fontsOfFormulas(html, doc);
  if (used.length === 0) return '';
  const rules: string[] = [];
  for (const face of facesNeeded(declaredFaces(doc), used)) {
    try {
      rules.push(await embeddedRule(face));
    } catch (error) {
      console.warn('[SKVO] a formula font is left out of the HTML file', error);
    }
  }
  return rules.join('\n');
}
