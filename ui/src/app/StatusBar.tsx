import type { MarkdownFile } from '../host';
import { chineseLang } from '../i18n';
import { formatSize } from './formatSize';

export const STATUS_TAGLINE = 'SKVO 0.1 · Skrivo Viewer Kit · 本地渲染 · 默认阻止脚本与远程资源';

interface StatusBarProps {
  statusText: string;
  readingProgress: number;
  openFile: MarkdownFile | null;
}

export function StatusBar({ statusText, readingProgress, openFile }: StatusBarProps) {
  return (
    <footer className="statusbar no-print">
      {/* A polite live region: what was rendered, exported or failed is read out. */}
      <span role="status" lang={chineseLang(statusText)}>
        {statusText}
      </span>
      <span>{`📖 ${Math.round(readingProgress * 100)}%`}</span>
      {openFile && <span>{`📄 ${formatSize(openFile.size)}`}</span>}
      <span className="spacer" />
      <span lang="zh">{STATUS_TAGLINE}</span>
    </footer>
  );
}
