// Opening the picture viewer in a plain browser, where no picture is ever resolved (that
// needs the host): the test calls the same handler the enrichment gives a resolved picture,
// the one the viewer hands its article.

/** Opens the lightbox on `src` and waits for it. */
export async function openLightbox(page, src) {
  await page.evaluate((source) => {
    const article = document.querySelector('article.vq-content');
    const fiberKey = Object.keys(article).find((key) => key.startsWith('__reactFiber$'));
    let fiber = article[fiberKey];
    while (fiber && typeof fiber.memoizedProps?.openLightbox !== 'function') fiber = fiber.return;
    if (!fiber) throw new Error('the article has no lightbox handler');
    fiber.memoizedProps.openLightbox(source);
  }, src);
  await page.waitForSelector('.lightbox[role="dialog"]');
}
