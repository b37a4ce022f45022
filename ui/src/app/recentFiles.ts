export const RECENT_LIMIT = 10;

/** The list after opening `path`: it moves to the front, each path once, at most ten. */
export function withRecent(list: readonly string[], path: string): string[] {
  return [path, ...list.filter((entry) => entry !== path)].slice(0, RECENT_LIMIT);
}

export function withoutRecent(list: readonly string[], path: string): string[] {
  return list.filter((entry) => entry !== path);
}

/**
 * Reads the stored list. The page only ever writes a JSON array of strings, but the value may
 * have been damaged or written by hand: whatever is not such an array yields the strings it
 * holds, or nothing — never a failed start.
 */
export function parseRecent(stored: string | null): string[] {
  if (stored === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const paths = value.filter((entry): entry is string => typeof entry === 'string' && entry !== '');
  return [...new Set(paths)].slice(0, RECENT_LIMIT);
}
