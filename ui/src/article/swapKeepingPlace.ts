import { FrameBudget } from './frameBudget';
import { afterNextFrame } from './afterNextFrame';
import { patchChangedBlocks } from './patchChangedBlocks';

// Top-level blocks put in around the reader's heading before the view is restored: enough
// to fill the window above and below it, so the restored view shows only finished content.
const BLOCKS_ABOVE_PLACE = 20;
const BLOCKS_BELOW_PLACE = 40;
// Text put in per frame away from the reader's place, at first: its layout is most of the
// frame's work. It grows while frames stay short.
const LEAST_TEXT_PER_FRAME = 32 * 1024;
const MOST_TEXT_PER_FRAME = 1024 * 1024;

function holds(node: Node, id: string): boolean {
  if (!(node instanceof Element)) return false;
  return node.id === id || Array.from(node.querySelectorAll('[id]')).some((el) => el.id === id);
}

function scrollerOf(element: Element): Element | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    if (/auto|scroll/.test(getComputedStyle(at).overflowY)) return at;
  }
  return document.scrollingElement;
}

/**
 * Puts `nodes` in front of the article's content and scrolls by the height they add, in the
 * same task, so that what the reader sees (where they may have scrolled to meanwhile) stays
 * where it is. An engine that scrolls by whole pixels leaves a fraction each time; `carry`
 * is that fraction, taken off at the next batch so that it does not add up over many.
 * Answers the fraction left this time.
 */
function prependInPlace(article: Element, nodes: Node[], carry: number): number {
  const first = article.firstElementChild;
  const target = (first?.getBoundingClientRect().top ?? 0) - carry;
  article.prepend(...nodes);
  const scroller = first ? scrollerOf(article) : null;
  if (!first || !scroller) return 0;
  scroller.scrollTop += first.getBoundingClientRect().top - target;
  return first.getBoundingClientRect().top - target;
}

/**
 * Replaces the article's content with a fully built `fresh` one without losing the reader's
 * place: the blocks around the reader's heading go in at once and the view is restored in
 * the same task, so no frame shows a blank or shifted article and the first swap lays out
 * a screen's worth, not the document down to the reader. The blocks below follow between
 * frames, where they move nothing on screen, then the blocks above, each batch with the
 * view scrolled by its height in the same task. Without the heading the place is an offset,
 * which needs everything above it, and the content goes in whole. When only a few blocks
 * came out differently, only those are replaced, in one step. Resolves when every block is
 * in, or early when outlived.
 */
export async function swapKeepingPlace(
  article: Element,
  fresh: Element,
  anchorId: string | null,
  restore: () => void,
  isCurrent: () => boolean,
): Promise<boolean> {
  if (patchChangedBlocks(article, fresh, restore)) return true;
  const nodes = Array.from(fresh.childNodes);
  const at = anchorId === null ? -1 : nodes.findIndex((node) => holds(node, anchorId));
  let top = at < 0 ? 0 : Math.max(0, at - BLOCKS_ABOVE_PLACE);
  let bottom = at < 0 ? nodes.length : Math.min(nodes.length, at + BLOCKS_BELOW_PLACE);
  article.replaceChildren(...nodes.slice(top, bottom));
  restore();
  const budget = new FrameBudget(LEAST_TEXT_PER_FRAME, MOST_TEXT_PER_FRAME);
  const textAt = (i: number) => nodes[i].textContent?.length ?? 0;
  // The restore above laid out the first swap; the budget judges each later slice by the
  // time from its start to the frame after it.
  let sliceStarted: number | undefined;
  let carry = 0;
  while (top > 0 || bottom < nodes.length) {
    await afterNextFrame();
    if (!isCurrent()) return false;
    if (sliceStarted !== undefined) budget.took(performance.now() - sliceStarted);
    sliceStarted = performance.now();
    let text = 0;
    if (bottom < nodes.length) {
      const from = bottom;
      while (bottom < nodes.length && text < budget.amount) text += textAt(bottom++);
      article.append(...nodes.slice(from, bottom));
    } else {
      const to = top;
      while (top > 0 && text < budget.amount) text += textAt(--top);
      carry = prependInPlace(article, nodes.slice(top, to), carry);
    }
  }
  return true;
}
