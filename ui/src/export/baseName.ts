/**
 * The base of every export file name: the open file's name with one trailing lower-case ".md"
 * removed, or "document" for pasted text. Other extensions and other letter cases stay, so
 * "notes.markdown" exports as "notes.markdown.html".
 */
export function documentBaseName(fileName: string | null): string {
  if (fileName === null) return 'document';
  return fileName.endsWith('.md') ? fileName.slice(0, -3) : fileName;
}
