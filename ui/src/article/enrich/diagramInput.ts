import DOMPurify from 'dompurify';
import { cssTextFetches, IMAGE_ATTRIBUTES, withoutRemoteLoad } from '../../render/remoteCarriers';
import { imageKind } from './imageSources';

// Mermaid puts a diagram into the live page to measure it, so whatever the source names is
// fetched while it draws: the drawing is filtered afterwards, and with remote images off its
// source is made unable to fetch before it is drawn.

// An image node's picture stands in for the one the source names: Mermaid loads it itself to
// learn its size, and the node keeps the size the source gives.
const BLANK_PICTURE =
  'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';

// A CSS function that fetches, other than a reference to something in the same drawing.
const FETCHING_FUNCTION = /(?<!\w)(url|image-set|image|src)\((?!\s*["']?#)/gi;
// The picture of an image node (`A@{ img: "https://host/x.png" }`, the key quoted or not),
// unless already inline. Node data is YAML, which has other spellings of the key still:
// `picturesThatFetch` judges the nodes as Mermaid parsed them.
const IMAGE_NODE_PICTURE =
  /((?:\bimg|"img"|'img')\s*:\s*)(?!\s*["']?\s*data:)(["']?)[^"',}\s]*\2/gi;
// Style statements hand their text to CSS as written, escapes included.
const STYLE_STATEMENT = /^\s*(?:style|classDef|linkStyle|cssClass)\b.*$/gm;

/**
 * The diagram source with every way its text reaches CSS or a picture unable to fetch:
 * fetching functions renamed (the declaration is then dropped as invalid), imports renamed,
 * escapes in style statements removed, and image nodes given a blank picture.
 */
export function sourceWithoutRemoteLoad(source: string): string {
  return source
    .replace(FETCHING_FUNCTION, '$1-blocked(')
    .replace(/@import/gi, '@blocked-import')
    .replace(STYLE_STATEMENT, (line) => line.replaceAll('\\', ''))
    .replace(IMAGE_NODE_PICTURE, (_match, key: string, quote: string) =>
      quote ? `${key}${quote}${BLANK_PICTURE}${quote}` : `${key}"${BLANK_PICTURE}"`,
    );
}

/**
 * Settings of a diagram's directives and front matter whose text could fetch once it is CSS
 * (theme CSS, theme variables, font families). They are read after Mermaid decoded the
 * directive's own escapes, which the source text still hides.
 */
export function settingsThatFetch(config: unknown): string[] {
  const keys = new Set<string>();
  const visit = (value: unknown) => {
    if (typeof value !== 'object' || value === null) return;
    for (const [key, inner] of Object.entries(value)) {
      if (typeof inner === 'string' && cssTextFetches(inner)) keys.add(key);
      else visit(inner);
    }
  };
  visit(config);
  return [...keys];
}

/**
 * The pictures that nodes of a parsed diagram still name, other than inline ones: Mermaid
 * loads a node's `img` into the live page to learn its size, whatever spelling of the key the
 * source used, and whatever the value is (a list turns into its text).
 */
export function picturesThatFetch(nodes: Iterable<unknown>): unknown[] {
  const pictures: unknown[] = [];
  for (const node of nodes) {
    if (typeof node !== 'object' || node === null || !('img' in node)) continue;
    const picture = node.img;
    if (!picture) continue;
    if (typeof picture === 'string' && imageKind(picture.trim()) === 'inline') continue;
    pictures.push(picture);
  }
  return pictures;
}

let guardedDraws = 0;
let hooked = false;

/** Whether an attribute of a label Mermaid sanitises may stay while remote images are off. */
function labelAttribute(node: Element, name: string, value: string): string | null {
  if (IMAGE_ATTRIBUTES.includes(name)) return null;
  if (node.localName === 'img' && name === 'src') {
    return imageKind(value.trim()) === 'inline' ? value : null;
  }
  return withoutRemoteLoad(node, name, value);
}

/**
 * Runs `draw` with the labels Mermaid sanitises (with the shared DOMPurify it imports) kept
 * from naming anything to fetch; the labels are live while the diagram is measured.
 */
export async function withGuardedLabels<T>(draw: () => Promise<T>): Promise<T> {
  if (!hooked) {
    hooked = true;
    DOMPurify.addHook('uponSanitizeAttribute', (node, data) => {
      if (guardedDraws === 0 || !data.keepAttr) return;
      const value = labelAttribute(node as Element, data.attrName, data.attrValue);
      if (value === null) data.keepAttr = false;
      else data.attrValue = value;
    });
  }
  guardedDraws++;
  try {
    return await draw();
  } finally {
    guardedDraws--;
  }
}
