const FENCE_LINE = /^```/gm;

/** True when the lines opening with three backticks do not pair up. */
export function hasUnclosedFence(body: string): boolean {
  FENCE_LINE.lastIndex = 0;
  let count = 0;
  while (FENCE_LINE.exec(body) !== null) count++;
  return count % 2 === 1;
}
