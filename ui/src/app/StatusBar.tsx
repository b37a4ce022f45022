import type { MarkdownFile } from '../host';
import { chineseLang, translate, type Language } from '../i18n';
import type { Diagnostic } from '../render/types';
import { formatSize } from './formatSize';

export const STATUS_TAGLINE = 'SKVO 0.1 · Skrivo Viewer Kit · 本地渲染 · 默认阻止脚本与远程资源';

interface StatusBarProps {
  statusText: string;
  readingProgress: number;
  openFile: MarkdownFile | null;
  diagnostics: readonly Diagnostic[];
  language: Language;
}

function hasHints(diagnostics: readonly Diagnostic[]): boolean {
  return diagnostics.some((d) => d.severity === 'warn' || d.severity === 'error');
}

export function StatusBar(props: StatusBarProps) {
  const { statusText, readingProgress, openFile } = props;
  const hints = hasHints(props.diagnostics);
  return (
    <footer className="statusbar no-print">
      {/* A polite live region: what was rendered, exported or failed is read out. */}
      <span role="status" lang={chineseLang(statusText)}>
        {statusText}
      </span>
      <span>{`📖 ${Math.round(readingProgress * 100)}%`}</span>
      {openFile && <span>{`📄 ${formatSize(openFile.size)}`}</span>}
      {/* The document's badges live here, beside its size, so the top bar keeps to one row. */}
      {openFile && <span className="badge">{openFile.encoding}</span>}
      <span className={`badge ${hints ? 'warn' : 'ok'}`}>
        {translate(props.language, hints ? 'hasHints' : 'safeMode')}
      </span>
      <span className="spacer" />
      <span lang="zh">{STATUS_TAGLINE}</span>
    </footer>
  );
}
