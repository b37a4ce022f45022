/**
 * The renderer pulls in KaTeX and highlight.js, which the first screen does not need; the
 * application loads it on demand so that they land in a chunk of their own.
 */
export function loadRenderer(): Promise<typeof import('./index')> {
  return import('./index');
}
