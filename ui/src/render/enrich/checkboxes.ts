export const CHECKBOX_SELECTOR = 'input[type="checkbox" i]';

/** Task-list boxes, and any written as raw HTML, show their state but cannot be changed. */
export function disableCheckbox(box: HTMLInputElement): void {
  box.disabled = true;
}
