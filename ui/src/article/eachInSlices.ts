import { FrameBudget } from './frameBudget';
import { afterNextFrame } from './afterNextFrame';

// A slice's work at first and at most, in milliseconds: enough to finish a small document in
// one slice, little enough that a frame follows soon on a slow engine.
const LEAST_SLICE_MS = 8;
const MOST_SLICE_MS = 32;

/**
 * Runs `work` on each of `items` in order, a few milliseconds at a time with a frame painted
 * in between, so that a step repeated over thousands of elements never holds the page. The
 * first slice runs before the call returns. Resolves true once every item is done, false as
 * soon as `isCurrent` turns false (the items not reached are left as they are).
 */
export async function eachInSlices<T>(
  items: readonly T[],
  work: (item: T) => void,
  isCurrent: () => boolean = () => true,
): Promise<boolean> {
  const budget = new FrameBudget(LEAST_SLICE_MS, MOST_SLICE_MS);
  let next = 0;
  for (;;) {
    if (!isCurrent()) return false;
    const started = performance.now();
    while (next < items.length && performance.now() - started < budget.amount) work(items[next++]);
    if (next >= items.length) return true;
    await afterNextFrame();
    budget.took(performance.now() - started);
  }
}
