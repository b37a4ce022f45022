// In-document search. (Interim form: the viewer's calls resolve; matching follows.)

/** Scrolls the n-th hit of the page into view. */
export function goToMatch(n: number): void {
  void n;
}

/** The 1-based numbers of the lines of `documentText` that contain `query`. */
export function matchingLines(query: string, documentText: string): number[] {
  void query;
  void documentText;
  return [];
}
