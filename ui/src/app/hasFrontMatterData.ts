/** Whether parsed front matter is worth a sidebar section: any value but none, false, 0 or "". */
export function hasFrontMatterData(data: unknown): boolean {
  return data !== null && data !== undefined && data !== false && data !== 0 && data !== '';
}

export function frontMatterJson(data: unknown): string {
  try {
    return JSON.stringify(data, null, 2) ?? String(data);
  } catch {
    // YAML can hold values JSON cannot write (cycles through aliases, big integers).
    return String(data);
  }
}
