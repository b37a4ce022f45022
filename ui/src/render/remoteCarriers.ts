// The enrichment decides, for every `img[src]`, whether the image may load: local files are
// resolved through the host and remote ones wait for the reader's consent. Any other place
// where markup can make the page fetch an image would bypass that decision, so the sanitiser
// removes those places here and leaves `img[src]` as the one way in.

const SVG_NS = 'http://www.w3.org/2000/svg';

// CSS functions that fetch what they name. Valid declarations are read back in the browser's
// canonical form, where escapes are already resolved.
const FETCHING_FUNCTION = /(?:url|image|image-set|src)\(/i;
// A local paint server or filter reference ("url(#gradient)") fetches nothing.
const LOCAL_REFERENCE = /url\(\s*(["']?)#[^)"']*\1\s*\)/gi;
// Values that still hold a variable are kept as written, escapes included; a backslash can
// then spell a fetching function that only appears once the variable is substituted.
const UNRESOLVED_ESCAPE = /\\/;

/** Attributes removed wherever they appear: each names an image the page would fetch. */
export const IMAGE_ATTRIBUTES = ['srcset', 'background', 'poster'];

const MEDIA_ELEMENTS = new Set(['video', 'audio', 'source', 'track']);

let scratch: HTMLElement | undefined;

function fetches(value: string): boolean {
  const outward = value.replace(LOCAL_REFERENCE, '');
  return FETCHING_FUNCTION.test(outward) || UNRESOLVED_ESCAPE.test(outward);
}

/**
 * Whether CSS text as written (a style sheet, a setting that becomes one) could fetch
 * something: a fetching function, an import, or an escape that might spell either.
 */
export function cssTextFetches(text: string): boolean {
  return fetches(text) || /@import/i.test(text);
}

/**
 * Removes from `style` every declaration that can fetch something and answers what is left
 * as text. Custom properties go too: a `var()` elsewhere could turn one into an image.
 */
export function declarationsWithoutFetches(style: CSSStyleDeclaration): string {
  const doomed: string[] = [];
  for (let i = 0; i < style.length; i++) {
    const name = style.item(i);
    if (name.startsWith('--') || fetches(style.getPropertyValue(name))) doomed.push(name);
  }
  for (const name of doomed) style.removeProperty(name);
  if (!fetches(style.cssText)) return style.cssText;
  // A shorthand holding var() keeps its text until the variable is substituted, and its
  // longhands read back empty meanwhile, so only the serialised whole shows a fetching
  // function in it. Every such longhand goes, and what still fetches goes entirely.
  const pending: string[] = [];
  for (let i = 0; i < style.length; i++) {
    const name = style.item(i);
    if (style.getPropertyValue(name) === '') pending.push(name);
  }
  for (const name of pending) style.removeProperty(name);
  if (fetches(style.cssText)) style.cssText = '';
  return style.cssText;
}

/**
 * The style attribute without the declarations that can fetch something. What could hold a
 * function or an escape is answered as the browser understood it, so text it did not parse
 * cannot hide one; anything simpler keeps the author's text.
 */
export function styleWithoutFetches(value: string): string {
  if (!/[(\\]|--/.test(value)) return value;
  // An element of a document without a browsing context parses CSS but loads nothing.
  scratch ??= document.implementation.createHTMLDocument('').createElement('div');
  scratch.setAttribute('style', value);
  return declarationsWithoutFetches(scratch.style);
}

function isSvgImageSource(element: Element, name: string): boolean {
  return (
    element.namespaceURI === SVG_NS &&
    (element.localName === 'image' || element.localName === 'feImage') &&
    (name === 'href' || name === 'xlink:href')
  );
}

/**
 * What the sanitiser keeps of one attribute: its value, a cleaned value, or null to remove
 * it. `name` is lower case.
 */
export function withoutRemoteLoad(element: Element, name: string, value: string): string | null {
  if (name === 'style') return styleWithoutFetches(value);
  if (element.localName === 'input' && name === 'src') return null;
  // Media the page's policy would refuse to load anyway; only an embedded one could play.
  if (MEDIA_ELEMENTS.has(element.localName) && name === 'src') {
    return /^\s*(?:data|blob):/i.test(value) ? value : null;
  }
  // An embedded picture stays; anything else would be fetched.
  if (isSvgImageSource(element, name)) return /^\s*data:/i.test(value) ? value : null;
  // SVG reads its presentation attributes (fill, mask, filter, animated values) as CSS.
  // Links are not among them: DOMPurify checks their addresses, and following one fetches
  // nothing into the page.
  if (
    element.namespaceURI === SVG_NS &&
    name !== 'href' &&
    name !== 'xlink:href' &&
    fetches(value.replace(LOCAL_REFERENCE, ''))
  ) {
    return null;
  }
  return value;
}
