import type { MarkdownFile } from '../host';

export function windowTitle(openFile: MarkdownFile | null): string {
  return openFile ? `${openFile.name} — SKVO` : 'SKVO';
}
