import { FrameBudget } from './frameBudget';
import { afterNextFrame } from './insertInSlices';

// Removal work between two frames, at first and at most, in milliseconds.
const LEAST_SLICE_MS = 8;
const MOST_SLICE_MS = 48;

/** Below this many top-level nodes the content goes in one step: it costs next to nothing. */
export const EMPTIED_AT_ONCE = 64;

// Shown to nobody while it is taken out; opacity, unlike hiding it from layout, costs the
// engine no pass over the whole article.
const LEAVING = 'vq-leaving';

/** Empties `container` in one step, ending any emptying in slices a former fill left. */
export function emptyAtOnce(container: HTMLElement): void {
  container.replaceChildren();
  container.classList.remove(LEAVING);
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
  if (container.childNodes.length <= EMPTIED_AT_ONCE) {
    emptyAtOnce(container);
    return true;
  }
  container.classList.add(LEAVING);
  const budget = new FrameBudget(LEAST_SLICE_MS, MOST_SLICE_MS);
  for (;;) {
    if (!isCurrent()) return false;
    const started = performance.now();
    while (container.lastChild && performance.now() - started < budget.amount) {
      container.lastChild.remove();
    }
    if (!container.lastChild) break;
    await afterNextFrame();
    budget.took(performance.now() - started);
  }
  container.classList.remove(LEAVING);
  return true;
}
