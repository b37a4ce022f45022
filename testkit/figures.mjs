// What the benches print their figures with.
import { loadavg } from 'node:os';

/** The middle value; the mean of the two middle ones for an even count. */
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** The machine's load averages over 1, 5 and 15 minutes, as printed beside the figures. */
export function loadAverage(digits = 2) {
  return loadavg()
    .map((value) => value.toFixed(digits))
    .join(' ');
}
