/** A scroll area must be taller than its view by more than this before progress shows. */
export const MIN_PROGRESS_RANGE_PX = 8;

interface ScrollBox {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

/** How far through its content a scroll area is, 0 to 1. */
export function readingProgressOf({ scrollTop, scrollHeight, clientHeight }: ScrollBox): number {
  const range = scrollHeight - clientHeight;
  return range > MIN_PROGRESS_RANGE_PX ? Math.min(1, scrollTop / range) : 0;
}
