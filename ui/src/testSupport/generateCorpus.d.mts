/** A realistic Markdown document of about `targetBytes` bytes, the same for the same seed. */
export function generateCorpus(targetBytes: number, seed?: number): string;
export function withoutBlankLines(text: string): string;
