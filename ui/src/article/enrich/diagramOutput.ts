import {
  cssTextFetches,
  declarationsWithoutFetches,
  IMAGE_ATTRIBUTES,
  withoutRemoteLoad,
} from '../../render/remoteCarriers';

// Elements that load what they name whatever the switch says; a drawing has no use for them.
const LOADING_ELEMENTS = new Set(['link', 'object', 'embed', 'iframe', 'frame', 'meta', 'base']);

function filterRules(rules: CSSRuleList, remove: (index: number) => void): void {
  for (let i = rules.length - 1; i >= 0; i--) {
    const rule = rules[i];
    if ('style' in rule && rule.style instanceof CSSStyleDeclaration) {
      declarationsWithoutFetches(rule.style);
    }
    if ('cssRules' in rule && rule.cssRules instanceof CSSRuleList) {
      const group = rule as CSSGroupingRule;
      filterRules(group.cssRules, (index) => group.deleteRule(index));
    } else if (!('style' in rule) && cssTextFetches(rule.cssText)) {
      // Font faces, imports and the like.
      remove(i);
    }
  }
}

/**
 * A style sheet of a drawing without what can fetch: declarations as in a style attribute,
 * and rules that name a resource (fonts, imports) entirely. Parsed where nothing loads.
 */
export function sheetWithoutFetches(text: string): string {
  if (!cssTextFetches(text)) return text;
  const sheet = new CSSStyleSheet();
  // Imports are left out by this way of parsing.
  sheet.replaceSync(text);
  filterRules(sheet.cssRules, (index) => sheet.deleteRule(index));
  return [...sheet.cssRules].map((rule) => rule.cssText).join('\n');
}

function isRemote(value: string): boolean {
  return /^\s*https?:/i.test(value);
}

function filterAttributes(element: Element, allowRemoteImages: boolean): void {
  for (const { name, value } of [...element.attributes]) {
    const lower = name.toLowerCase();
    let kept: string | null;
    if (IMAGE_ATTRIBUTES.includes(lower) || lower.startsWith('on')) kept = null;
    else if (element.localName === 'use' && (lower === 'href' || lower === 'xlink:href')) {
      // A use element copies from another document when its address is not local.
      kept = value.trim().startsWith('#') ? value : null;
    } else if (
      allowRemoteImages &&
      element.localName === 'image' &&
      (lower === 'href' || lower === 'xlink:href') &&
      isRemote(value)
    ) {
      kept = value;
    } else kept = withoutRemoteLoad(element, lower, value);
    if (kept === null) element.removeAttribute(name);
    else if (kept !== value) element.setAttribute(name, kept);
  }
}

/**
 * A drawn diagram under the rules the article's markup follows: no style, attribute or
 * element in it may fetch, except that with remote images on an image node keeps its remote
 * picture. Pictures in HTML labels are left to the article's image handling.
 */
export function drawingWithoutRemoteLoad(svg: string, allowRemoteImages: boolean): string {
  // A document without a browsing context parses the drawing but loads nothing.
  const holder = document.implementation.createHTMLDocument('').createElement('div');
  holder.innerHTML = svg;
  for (const element of [...holder.querySelectorAll('*')]) {
    if (LOADING_ELEMENTS.has(element.localName)) {
      element.remove();
      continue;
    }
    if (element.localName === 'style') {
      element.textContent = sheetWithoutFetches(element.textContent ?? '');
    }
    filterAttributes(element, allowRemoteImages);
  }
  return holder.innerHTML;
}
