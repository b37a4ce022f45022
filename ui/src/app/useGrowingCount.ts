import { useEffect, useState } from 'react';

// Entries a list shows at once; a longer one grows to all of them over the next frames.
const AT_ONCE = 100;

/**
 * How many of `items` to show: all of a short list; of a long one the first entries, then
 * more each frame until all are shown. The outline of a long document (over a thousand
 * headings) arrives at the end of its open together with the rest of the result, and put
 * in all at once it lengthened the longest frame of that moment.
 */
export function useGrowingCount(items: readonly unknown[]): number {
  const [grown, setGrown] = useState<{ items: readonly unknown[]; count: number } | null>(null);
  const count = grown?.items === items ? grown.count : Math.min(items.length, AT_ONCE);
  useEffect(() => {
    if (count >= items.length) return;
    const frame = requestAnimationFrame(() =>
      setGrown({ items, count: Math.min(items.length, count * 2 + AT_ONCE) }),
    );
    return () => cancelAnimationFrame(frame);
  }, [count, items]);
  return count;
}
