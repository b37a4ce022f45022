import { translate } from '../../i18n';
import type { EnrichContext } from './context';
import { assetPlaceholder, inlinePlaceholder } from './placeholder';
import { pictureLabel, standsAlone } from './pictureLine';

export type ImageKind = 'remote' | 'inline' | 'local';

const REMOTE = /^https?:/i;
const INLINE = /^(?:data|blob):/i;

/** How an image's `src`, exactly as written, is to be treated. */
export function imageKind(src: string): ImageKind {
  if (REMOTE.test(src)) return 'remote';
  if (INLINE.test(src)) return 'inline';
  return 'local';
}

// Local sources taken off their images before the article goes live, so that the web view
// never asks the page's own origin for a document's file while the host resolves it.
const heldSources = new WeakMap<HTMLImageElement, string>();

/** The image's source as the renderer wrote it, even while it is held back. */
export function writtenSource(image: HTMLImageElement): string {
  return heldSources.get(image) ?? image.getAttribute('src') ?? '';
}

/** Forgets a held source once the image has been resolved or replaced. */
export function releaseSource(image: HTMLImageElement): void {
  heldSources.delete(image);
}

export function remotePlaceholder(image: HTMLImageElement, src: string, context: EnrichContext) {
  const text = `🔒 ${translate(context.language, 'remoteBlockHint')}\n${src}`;
  if (standsAlone(image)) return assetPlaceholder(image.ownerDocument, text, image);
  return inlinePlaceholder(image.ownerDocument, pictureLabel(image, src), text, image);
}

/**
 * Makes inert content safe to go live: with remote images off, each remote image becomes the
 * lock placeholder here, where nothing can load yet; local images lose their `src` until the
 * enrichment resolves them through the host.
 */
export function neutraliseImages(root: DocumentFragment | Element, context: EnrichContext): void {
  for (const image of root.querySelectorAll('img')) {
    const src = image.getAttribute('src') ?? '';
    const kind = imageKind(src);
    if (kind === 'remote' && !context.allowRemoteImages) {
      image.replaceWith(remotePlaceholder(image, src, context));
    } else if (kind === 'local') {
      heldSources.set(image, src);
      image.removeAttribute('src');
    }
  }
}
