import { callHost } from '../../host';
import { translate } from '../../i18n';
import { checkpoint, type EnrichContext } from './context';
import { imageKind, releaseSource, remotePlaceholder, writtenSource } from './imageSources';
import { assetPlaceholder } from './placeholder';

function missingPlaceholder(image: HTMLImageElement, src: string, context: EnrichContext) {
  const missing = translate(context.language, 'imgMissing');
  const tryHint = translate(context.language, 'imgTry');
  return assetPlaceholder(image.ownerDocument, `${missing}: ${src}\n${tryHint}`, image);
}

/**
 * Resolves every image of the container, one at a time: remote ones are blocked or left to
 * load, inline ones are left alone, local ones are read through the host (a missing-image
 * placeholder when that fails). Images already holding a data URL are skipped, so a repeated
 * run asks the host nothing new.
 */
export async function resolveImages(
  container: Element,
  documentPath: string,
  context: EnrichContext,
): Promise<void> {
  for (const image of container.querySelectorAll('img')) {
    const src = writtenSource(image);
    const kind = imageKind(src);
    if (kind === 'inline') continue;
    if (kind === 'remote') {
      if (!context.allowRemoteImages) image.replaceWith(remotePlaceholder(image, src, context));
      continue;
    }
    let dataUrl: string | undefined;
    try {
      dataUrl = (await callHost('read_asset', { mdPath: documentPath, relPath: src })).data_url;
    } catch {
      // Any failure (missing, outside the folder, no host) shows the same placeholder.
    }
    checkpoint(context);
    releaseSource(image);
    if (dataUrl === undefined) {
      image.replaceWith(missingPlaceholder(image, src, context));
      continue;
    }
    const resolved = dataUrl;
    image.loading = 'lazy';
    image.src = resolved;
    image.onclick = () => context.openLightbox?.(resolved);
    // The lightbox is reached from the keyboard too: the picture takes the focus and Enter.
    image.tabIndex = 0;
    image.onkeydown = (event) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      context.openLightbox?.(resolved);
    };
  }
}
