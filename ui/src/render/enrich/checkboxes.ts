/** Task-list boxes, and any written as raw HTML, show their state but cannot be changed. */
export function disableCheckboxes(container: Element): void {
  for (const box of container.querySelectorAll<HTMLInputElement>('input[type="checkbox" i]')) {
    box.disabled = true;
  }
}
