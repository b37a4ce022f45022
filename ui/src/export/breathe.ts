/**
 * Lets the window paint and handle input between two heavy steps. A frame is awaited where the
 * web view gives one; a hidden window gives none, so a short timer ends the wait as well.
 */
export function breathe(): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      resolve();
    };
    if (typeof requestAnimationFrame === 'function') {
      requestAnimationFrame(() => setTimeout(finish, 0));
    }
    setTimeout(finish, 50);
  });
}
