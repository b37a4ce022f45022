// How long a wait for a frame lasts at most when it must end even in a hidden window.
const HIDDEN_WINDOW_MS = 50;

/**
 * Resolves in a task after the next frame, so that the frame is painted before the work that
 * follows starts; where the page has no frames, in the next task. A hidden window paints no
 * frames at all: with `evenWhenHidden` the wait also ends after a short time, for work that
 * must finish even then, after `hiddenWaitMs` (work that has frames to wait for on a slow
 * engine, where a frame can take longer than the short default, sets a longer one).
 */
export function afterNextFrame({
  evenWhenHidden = false,
  hiddenWaitMs = HIDDEN_WINDOW_MS,
} = {}): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      resolve();
    };
    if (typeof requestAnimationFrame !== 'function') setTimeout(finish, 0);
    else requestAnimationFrame(() => setTimeout(finish, 0));
    if (evenWhenHidden) setTimeout(finish, hiddenWaitMs);
  });
}
