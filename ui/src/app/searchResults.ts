export const SEARCH_RESULTS_LISTED = 50;
export const SEARCH_LINE_CHARS = 40;

/** The sidebar entries for the first matching lines: "第 {line} 行：{text}". */
export function searchResultLabels(hits: readonly number[], sourceText: string): string[] {
  const lines = sourceText.split('\n');
  return hits.slice(0, SEARCH_RESULTS_LISTED).map((line) => {
    const text = (lines[line - 1] ?? '').replace(/\r$/, '');
    // Whole characters, so that an emoji or a rare ideograph is never cut in half.
    return `第 ${line} 行：${Array.from(text).slice(0, SEARCH_LINE_CHARS).join('')}`;
  });
}
