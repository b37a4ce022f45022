// Whether a focus the page moves itself should show its ring, as `:focus-visible` would: yes
// when the reader's last input was a key press, no after a click, or when the reader was
// busy elsewhere (a drop from the file manager, a start from the command line, a dialog).
// The engine draws the ring on a focus from script whatever came before.

let keyboardLast = false;

if (typeof window !== 'undefined') {
  window.addEventListener('keydown', () => (keyboardLast = true), true);
  window.addEventListener('pointerdown', () => (keyboardLast = false), true);
  window.addEventListener('blur', () => (keyboardLast = false));
}

/** Marks an element focused without the keyboard; its ring stays hidden until it loses focus. */
export const QUIET_FOCUS = 'data-quiet-focus';

/**
 * Focuses `element` (keeping the reader's place), with a ring only when the reader is using
 * the keyboard.
 */
export function focusAsTheReaderWould(element: HTMLElement): void {
  if (!keyboardLast) {
    element.setAttribute(QUIET_FOCUS, '');
    element.addEventListener('blur', () => element.removeAttribute(QUIET_FOCUS), { once: true });
  }
  element.focus({ preventScroll: true });
  if (document.activeElement !== element) element.removeAttribute(QUIET_FOCUS);
}
