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
  // An anchor without an address (`<a name>`) reports a tab index of 0 in WebKit, yet
  // cannot take the focus until it has the attribute.
  const focusable =
    target.tabIndex >= 0 && !(target.localName === 'a' && !target.hasAttribute('href'));
  if (!focusable && !target.hasAttribute('tabindex')) {
    target.setAttribute('tabindex', '-1');
    target.addEventListener('blur', () => target.removeAttribute('tabindex'), { once: true });
  }
  target.focus({ preventScroll: true });
}
