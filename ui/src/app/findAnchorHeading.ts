/** How far below the top of the document's scroll area a heading may start and still count. */
export const SPY_LINE_PX = 80;

/**
 * The id of the last level 1–3 heading of the article whose top edge is at or above the spy
 * line; on equal tops the earlier heading wins. Nothing when no heading has reached the line.
 *
 * The line is measured from the top of the scroll area, not of the window: the top bar sits
 * above the area, and a heading scrolled to (64 px below the area's top) must count as the
 * current one.
 */
export function findAnchorHeading(root: ParentNode = document): string | null {
  const article = root.querySelector('.vq-content');
  if (!article) return null;
  const areaTop = article.closest('.content')?.getBoundingClientRect().top ?? 0;
  const line = areaTop + SPY_LINE_PX;
  let best: Element | null = null;
  let bestTop = -Infinity;
  for (const heading of article.querySelectorAll('h1, h2, h3')) {
    const top = heading.getBoundingClientRect().top;
    if (top <= line && top > bestTop) {
      best = heading;
      bestTop = top;
    }
  }
  return best && best.id ? best.id : null;
}
