const BYTE_ORDER_MARK = '\uFEFF';

/**
 * The text without a leading byte-order mark. Text copied from a file saved with one keeps
 * it, and in front of the first line it hides that line's Markdown ("# Title" is no heading).
 */
export function withoutByteOrderMark(text: string): string {
  return text.startsWith(BYTE_ORDER_MARK) ? text.slice(BYTE_ORDER_MARK.length) : text;
}
