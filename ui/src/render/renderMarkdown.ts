import { hasUnclosedFence } from './fenceCheck';
import { markCallouts } from './calloutMarkers';
import { diagramCount, resetDiagrams } from './codeBlocks';
import { splitFrontMatter } from './frontMatter';
import { collectedHeadings, resetHeadings } from './headings';
import { markdownParser } from './parser';
import { sanitizeHtml } from './sanitize';
import type { Diagnostic, RenderResult } from './types';

const UNCLOSED_FENCE = '检测到未闭合的代码围栏（```），已按文档末尾闭合处理';
const FRONT_MATTER_FOUND = '检测到 Front Matter，已折叠显示';

function diagramNote(count: number): string {
  return `包含 ${count} 个 Mermaid 图表，将异步渲染`;
}

/**
 * Renders one whole document. Everything between the registry reset and the result runs
 * without yielding, so two renders never interleave their registries.
 */
export async function renderMarkdown(text: string): Promise<RenderResult> {
  return renderMarkdownSync(text);
}

export function renderMarkdownSync(text: string): RenderResult {
  resetDiagrams();
  resetHeadings();
  const { body, frontMatter } = splitFrontMatter(text);
  const prepared = markCallouts(body);
  const unclosedFence = hasUnclosedFence(prepared);
  const html = sanitizeHtml(markdownParser().parse(prepared, { async: false }));

  const mermaidCount = diagramCount();
  const diagnostics: Diagnostic[] = [];
  if (unclosedFence) diagnostics.push({ severity: 'warn', message: UNCLOSED_FENCE });
  if (mermaidCount > 0) diagnostics.push({ severity: 'info', message: diagramNote(mermaidCount) });
  if (frontMatter.data) diagnostics.push({ severity: 'info', message: FRONT_MATTER_FOUND });

  return { html, frontMatter, headings: collectedHeadings(), mermaidCount, diagnostics };
}
