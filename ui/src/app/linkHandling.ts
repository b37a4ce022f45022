import type { MouseEvent } from 'react';
import { callHost, hostErrorText } from '../host';
import { externalLinkQuestion, isExternalHref, relativeLinkNotice } from './externalLink';
import { fragmentTarget } from './fragmentTarget';
import { moveFocusTo } from './moveFocus';

/** The shell's confirmation answers a promise; a plain browser answers at once. */
async function confirmed(question: string): Promise<boolean> {
  return Boolean(await (window.confirm(question) as boolean | Promise<boolean>));
}

async function openExternal(href: string): Promise<void> {
  if (!(await confirmed(externalLinkQuestion(href)))) return;
  try {
    await callHost('open_external', { url: href });
  } catch (error) {
    window.alert(hostErrorText(error));
  }
}

const MATHML_NS = 'http://www.w3.org/1998/Math/MathML';

/**
 * The link a click inside `container` lands on: an `a` (HTML or SVG), an image map's
 * `area`, or a MathML element with an address, all of which the web view would follow.
 */
function clickedLink(target: Element | null, container: Element): Element | null {
  for (let node = target; node && container.contains(node); node = node.parentElement) {
    const name = node.localName;
    if (name === 'a' || name === 'area') return node;
    if (node.namespaceURI === MATHML_NS && node.hasAttribute('href')) return node;
  }
  return null;
}

/**
 * Links in a document never navigate the viewer and never save anything (a `download`
 * attribute included): web and mail links go to the system after the reader agrees, fragment
 * links scroll, and every other link goes to `followLocal` (a document from a file), or
 * explains why it does not open (pasted text has no folder to follow it in).
 */
export function handleContentClick(
  event: MouseEvent<HTMLElement>,
  followLocal?: (href: string) => void,
): void {
  const link = clickedLink(event.target as Element | null, event.currentTarget);
  if (!link) return;
  // SVG links may still carry their address in the XLink namespace.
  const href = (link.getAttribute('href') ?? link.getAttribute('xlink:href') ?? '').trim();
  event.preventDefault();
  if (isExternalHref(href)) {
    void openExternal(href);
  } else if (href.startsWith('#')) {
    moveFocusTo(fragmentTarget(href.slice(1), event.currentTarget));
  } else if (followLocal) {
    // Only the reader's own click follows a link to a file; a click made by a script is not.
    if (event.nativeEvent.isTrusted) followLocal(href);
  } else {
    window.alert(relativeLinkNotice(href));
  }
}
