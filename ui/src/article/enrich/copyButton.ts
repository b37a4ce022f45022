const LABEL_BACK_MS = 1500;

/**
 * Makes `button` copy the text `read` gives when clicked, then show `copied` for a moment.
 * The write is not awaited and its failure is ignored: the label confirms the click. Each
 * click starts its own timer, and the handler replaces any earlier one.
 */
export function wireCopyButton(
  button: HTMLElement,
  label: string,
  copied: string,
  read: () => string,
): void {
  button.textContent = label;
  button.onclick = () => {
    writeClipboard(read());
    button.textContent = copied;
    setTimeout(() => {
      button.textContent = label;
    }, LABEL_BACK_MS);
  };
}

function writeClipboard(text: string): void {
  try {
    void navigator.clipboard?.writeText(text).catch(() => {});
  } catch {
    // No clipboard in this context.
  }
}
