import { afterNextFrame } from './afterNextFrame';
import { appendGroup } from './appendGroup';
import { FrameBudget } from './frameBudget';
import type { ProgressiveRender } from '../render/offThread';

// Work done between two frames at first; the rest of a frame is left to layout, paint and
// input. While the frames that follow stay short the slice grows, so a fast engine is not
// held to many frames and a document completes as soon as in one piece.
const LEAST_SLICE_MS = 8;
const MOST_SLICE_MS = 64;

export interface SliceOptions {
  /** Turns a group's sanitised HTML into content ready to go live (images held back). */
  prepare: (html: string) => DocumentFragment;
  /** False once a newer fill owns the target; the insertion then stops where it is. */
  isCurrent: () => boolean;
}

function nextChange(render: ProgressiveRender, known: number, restarts: number): Promise<void> {
  return new Promise((resolve) => {
    if (render.complete || render.groups.length > known || render.restarts !== restarts) {
      return resolve();
    }
    const unsubscribe = render.subscribe(() => {
      unsubscribe();
      resolve();
    });
  });
}

/**
 * Appends the render's groups to `target` in document order, a few milliseconds of work at
 * a time with a frame painted in between, so the top of the document shows while the rest
 * is still being rendered and the page keeps answering. Resolves true once the target holds
 * the whole document, false if a newer fill took over first; rejects when the render fails.
 */
export async function insertInSlices(
  target: Element,
  render: ProgressiveRender,
  options: SliceOptions,
): Promise<boolean> {
  let next = 0;
  let restarts = render.restarts;
  const budget = new FrameBudget(LEAST_SLICE_MS, MOST_SLICE_MS);
  for (;;) {
    if (!options.isCurrent()) return false;
    if (render.restarts !== restarts) {
      // What went in was an early first screen that the whole render did not confirm.
      restarts = render.restarts;
      target.replaceChildren();
      next = 0;
    }
    if (render.complete) {
      const result = await render.done;
      if (!options.isCurrent()) return false;
      if (render.whole) {
        target.replaceChildren(options.prepare(result.html));
        return true;
      }
    }
    const started = performance.now();
    while (next < render.groups.length && performance.now() - started < budget.amount) {
      appendGroup(target, options.prepare(render.groups[next++]));
    }
    if (render.complete && next >= render.groups.length) return true;
    if (next < render.groups.length) {
      await afterNextFrame();
      budget.took(performance.now() - started);
    } else await nextChange(render, next, restarts);
  }
}
