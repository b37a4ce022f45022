export const CHECKBOX_SELECTOR = 'input[type="checkbox" i]';

/**
 * Task-list boxes, and any written as raw HTML, show their state but cannot be changed. A box
 * without a label of its own is named by the text of its list item, so a screen reader says
 * which task is done.
 */
export function disableCheckbox(box: HTMLInputElement): void {
  box.disabled = true;
  const item = box.closest('li')?.textContent?.trim();
  if (item && !box.hasAttribute('aria-label') && box.labels?.length === 0) {
    box.setAttribute('aria-label', item);
  }
}
