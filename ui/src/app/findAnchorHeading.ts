/** How far below the top of the viewport a heading may start and still count as "current". */
export const SPY_LINE_PX = 80;

/**
 * The id of the last level 1–3 heading of the article whose top edge is at or above the spy
 * line; on equal tops the earlier heading wins. Nothing when no heading has reached the line.
 */
export function findAnchorHeading(root: ParentNode = document): string | null {
  const article = root.querySelector('.vq-content');
  if (!article) return null;
  let best: Element | null = null;
  let bestTop = -Infinity;
  for (const heading of article.querySelectorAll('h1, h2, h3')) {
    const top = heading.getBoundingClientRect().top;
    if (top <= SPY_LINE_PX && top > bestTop) {
      best = heading;
      bestTop = top;
    }
  }
  return best && best.id ? best.id : null;
}
