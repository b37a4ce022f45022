import { afterNextFrame } from './insertInSlices';

// Top-level blocks put in after the reader's heading before the view is restored: enough
// to fill the window below it, so the restored view shows only finished content.
const BLOCKS_BELOW_PLACE = 40;
// Text appended per frame below the reader's place: its layout is most of the frame's work.
const TEXT_PER_FRAME = 48 * 1024;

function holds(node: Node, id: string): boolean {
  if (!(node instanceof Element)) return false;
  return node.id === id || Array.from(node.querySelectorAll('[id]')).some((el) => el.id === id);
}

/**
 * Replaces the article's content with a fully built `fresh` one without losing the reader's
 * place: the blocks down to the reader's heading (and a window's worth below it) go in at
 * once and the view is restored in the same task, so no frame shows a blank or shifted
 * article; the blocks further down follow between frames, where they move nothing on
 * screen. Without the heading the place is an offset, which needs everything above it, and
 * the content goes in whole. Resolves when every block is in, or early when outlived.
 */
export async function swapKeepingPlace(
  article: Element,
  fresh: Element,
  anchorId: string | null,
  restore: () => void,
  isCurrent: () => boolean,
): Promise<boolean> {
  const nodes = Array.from(fresh.childNodes);
  const at = anchorId === null ? -1 : nodes.findIndex((node) => holds(node, anchorId));
  let next = at < 0 ? nodes.length : Math.min(nodes.length, at + BLOCKS_BELOW_PLACE);
  article.replaceChildren(...nodes.slice(0, next));
  restore();
  while (next < nodes.length) {
    await afterNextFrame();
    if (!isCurrent()) return false;
    let text = 0;
    const batch: Node[] = [];
    while (next < nodes.length && text < TEXT_PER_FRAME) {
      text += nodes[next].textContent?.length ?? 0;
      batch.push(nodes[next++]);
    }
    article.append(...batch);
  }
  return true;
}
