import { FrameBudget } from './frameBudget';
import { afterNextFrame } from './afterNextFrame';

// Removal work between two frames, at first and at most, in milliseconds, and the frame
// that still counts as short. The reader sees nothing of the content meanwhile and the next
// document waits for the end, so the slices grow as far as frames within a quarter second
// allow: in 8 ms slices a 1 MB article took ten times its one-step time to go.
const LEAST_SLICE_MS = 16;
const MOST_SLICE_MS = 128;
const SHORT_FRAME_MS = 120;

// Elements a node may hold and still go out in one piece.
const PARTS_AT_ONCE = 64;
// Elements an article may hold and still be emptied in one step: it costs next to nothing.
const ELEMENTS_AT_ONCE = 2000;

/** Whether the content of `container` is small enough to take out in one step. */
export function emptiedAtOnce(container: Element): boolean {
  return elementsIn(container) <= ELEMENTS_AT_ONCE;
}

// Shown to nobody while it is taken out; opacity, unlike hiding it from layout, costs the
// engine no pass over the whole article.
const LEAVING = 'vq-leaving';

/**
 * Marks `container` as leaving or not. What is leaving is hidden from assistive technology
 * too, and the focus does not stay in it: opacity hides it from the eye alone.
 */
function markLeaving(container: HTMLElement, leaving: boolean): void {
  container.classList.toggle(LEAVING, leaving);
  if (!leaving) {
    container.removeAttribute('aria-hidden');
    return;
  }
  container.setAttribute('aria-hidden', 'true');
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && container.contains(focused)) focused.blur();
}

/** Empties `container` in one step, ending any emptying in slices a former fill left. */
export function emptyAtOnce(container: HTMLElement): void {
  container.replaceChildren();
  markLeaving(container, false);
}

/** Removes the last node, or the last part of it when it holds many elements (a long list or table). */
function removeLastPart(container: Node): void {
  let node = container.lastChild!;
  while (node.lastChild && node instanceof Element && elementsIn(node) > PARTS_AT_ONCE) {
    node = node.lastChild;
  }
  node.remove();
}

function elementsIn(element: Element): number {
  return element.getElementsByTagName('*').length;
}

/**
 * Removes the content of `container` over several frames, the reader seeing none of it from
 * the first. Taking a long article out of the page in one step holds the engine for seconds
 * (tearing down its layout costs far more than the nodes themselves), and taking it out from
 * the top makes every frame lay out the rest anew; from the bottom up, each slice costs only
 * its own nodes. Resolves true once the container is empty, false when `isCurrent` turns
 * false first (a newer fill then owns the container and what is left of the content).
 */
export async function emptyInSlices(
  container: HTMLElement,
  isCurrent: () => boolean = () => true,
): Promise<boolean> {
  if (emptiedAtOnce(container)) {
    emptyAtOnce(container);
    return true;
  }
  markLeaving(container, true);
  const budget = new FrameBudget(LEAST_SLICE_MS, MOST_SLICE_MS, SHORT_FRAME_MS);
  for (;;) {
    if (!isCurrent()) return false;
    const started = performance.now();
    while (container.lastChild && performance.now() - started < budget.amount) {
      removeLastPart(container);
    }
    if (!container.lastChild) break;
    await afterNextFrame();
    budget.took(performance.now() - started);
  }
  markLeaving(container, false);
  return true;
}
