import { afterNextFrame } from './afterNextFrame';
import { appendGroup } from './appendGroup';
import { FrameBudget } from './frameBudget';
import type { ProgressiveRender } from '../render/offThread';

// Work done between two frames at first; the rest of a frame is left to layout, paint and
// input. While the frames that follow stay short the slice grows, so a fast engine is not
// held to many frames and a document completes as soon as in one piece.
const LEAST_SLICE_MS = 8;
const MOST_SLICE_MS = 64;

// Any change to the layout of a long article costs the engine work across the whole of it
// at the next frame (in WebKitGTK up to a quarter second for 1 MB, however small the change),
// so groups that arrive far below the reader's view are held back and go in together: fewer
// such frames, the same article. They go in once the reader's view comes within this many
// window heights of the article's end, or once held for a time that grows while the frames
// after letting them in stay short, and shrinks back to none when one runs long.
const HOLD_BELOW_SCREENS = 3;
const LEAST_HOLD_MS = 1;
const MOST_HOLD_MS = 1000;
const SHORT_LET_IN_MS = 125;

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

/** Whether the end of a live `target` is far enough below the reader's view to wait. */
function farBelowView(target: Element): boolean {
  if (!target.isConnected) return false;
  return target.getBoundingClientRect().bottom > window.innerHeight * HOLD_BELOW_SCREENS;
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
  const held = document.createDocumentFragment();
  const hold = new FrameBudget(LEAST_HOLD_MS, MOST_HOLD_MS, SHORT_LET_IN_MS);
  let heldSince: number | undefined;
  let letInAt: number | undefined;
  for (;;) {
    if (!options.isCurrent()) return false;
    if (render.restarts !== restarts) {
      // What went in was an early first screen that the whole render did not confirm.
      restarts = render.restarts;
      target.replaceChildren();
      held.replaceChildren();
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
      appendGroup(held, options.prepare(render.groups[next++]));
    }
    const last = render.complete && next >= render.groups.length;
    if (held.hasChildNodes()) {
      heldSince ??= started;
      if (last || performance.now() - heldSince >= hold.amount || !farBelowView(target)) {
        appendGroup(target, held);
        heldSince = undefined;
        letInAt = performance.now();
      }
    }
    if (last) return true;
    if (next < render.groups.length) {
      await afterNextFrame();
      budget.took(performance.now() - started);
    } else await nextChange(render, next, restarts);
    if (letInAt !== undefined) hold.took(performance.now() - letInAt);
    letInAt = undefined;
  }
}
