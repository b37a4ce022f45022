// The enrichment draws diagrams after the HTML is in the page and looks their sources up by
// index; it always reads the sources of the latest finished render.
let latest: readonly string[] = [];

export function publishDiagrams(sources: readonly string[]): void {
  latest = sources;
}

/** The source of the Mermaid block with this index in the most recent render. */
export function diagramSource(index: number): string | undefined {
  return Number.isInteger(index) ? latest[index] : undefined;
}
