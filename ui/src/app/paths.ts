const SEPARATOR = /[/\\]/;

/** The text after the last "/" or "\" of a path. */
export function baseName(path: string): string {
  const parts = path.split(SEPARATOR);
  return parts[parts.length - 1];
}
