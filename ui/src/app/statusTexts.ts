// Status texts that are fixed Chinese in every interface language; the parentheses, comma
// and colon are full-width.
import type { MarkdownFile } from '../host';
import { formatSize } from './formatSize';

export function openedStatus(file: MarkdownFile): string {
  return `已打开 ${file.name}（${file.encoding}，${formatSize(file.size)}）`;
}

/** The host's own text as it came, or an error raised in the page in its usual text form. */
export function openFailedStatus(error: unknown): string {
  return `打开失败：${typeof error === 'string' ? error : String(error)}`;
}

export function renderedStatus(elapsedMs: number, words: number): string {
  return `渲染完成 ${Math.round(elapsedMs)}ms · ${words} 字`;
}
