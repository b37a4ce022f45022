/**
 * Scrolls to `target` and puts the keyboard focus on it, so that the next Tab and the screen
 * reader carry on from the place the reader jumped to. An element that cannot take focus
 * takes it for this once only: the attribute goes again when the focus leaves, and so never
 * reaches an export of the article.
 */
export function moveFocusTo(
  target: Element | null | undefined,
  block: ScrollLogicalPosition = 'start',
): void {
  if (!(target instanceof HTMLElement)) return;
  target.scrollIntoView({ behavior: 'smooth', block });
  if (target.tabIndex < 0 && !target.hasAttribute('tabindex')) {
    target.setAttribute('tabindex', '-1');
    target.addEventListener('blur', () => target.removeAttribute('tabindex'), { once: true });
  }
  target.focus({ preventScroll: true });
}
