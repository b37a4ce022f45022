const NOT_SLUG_CHARACTER = /[^\p{L}\p{N}\s-]/gu;
const WHITESPACE_RUN = /\s+/g;

/** The base slug of a heading's plain text, before any counter suffix. */
export function baseSlug(text: string): string {
  const slug = text
    .toLowerCase()
    .replace(NOT_SLUG_CHARACTER, '')
    .trim()
    .replace(WHITESPACE_RUN, '-');
  return slug || 'h';
}

/**
 * Gives the n-th heading with the same base slug the suffix "-n" (from 2). Only base slugs
 * are counted, so a heading written as "Intro 2" can repeat an earlier suffixed id.
 */
export function headingSlug(text: string, counters: Map<string, number>): string {
  const base = baseSlug(text);
  const seen = (counters.get(base) ?? 0) + 1;
  counters.set(base, seen);
  return seen === 1 ? base : `${base}-${seen}`;
}
