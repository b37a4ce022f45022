// Exports read the article as it stands. While a document is still arriving the viewer
// marks its article busy, and the article is then empty or holds only the first blocks:
// an export started then would capture a blank or cut-short document.

const DETACH_CHECK_MS = 250;

/**
 * Resolves true once `article` is no longer marked busy, at once when it is not; false
 * when it leaves the page first (the document was closed).
 */
export function whenArticleComplete(article: HTMLElement): Promise<boolean> {
  const complete = () => article.getAttribute('aria-busy') !== 'true';
  if (!article.isConnected) return Promise.resolve(false);
  if (complete()) return Promise.resolve(true);
  return new Promise((resolve) => {
    const finish = (result: boolean) => {
      observer.disconnect();
      clearInterval(detachCheck);
      resolve(result);
    };
    const observer = new MutationObserver(() => {
      if (complete()) finish(article.isConnected);
    });
    observer.observe(article, { attributes: true, attributeFilter: ['aria-busy'] });
    // Removal from the page changes no attribute of the article itself.
    const detachCheck = setInterval(() => {
      if (!article.isConnected) finish(false);
    }, DETACH_CHECK_MS);
  });
}
