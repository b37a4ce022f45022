import { hasUnclosedFence } from './fenceCheck';
import { publishDiagrams } from './diagramRegistry';
import { splitFrontMatter } from './frontMatter';
import { markdownParser } from './parser';
import { newRenderState, parseOptions } from './renderState';
import { sanitizeHtml } from './sanitize';
import type { Diagnostic, RenderResult } from './types';

const UNCLOSED_FENCE = '检测到未闭合的代码围栏（```），已按文档末尾闭合处理';
const FRONT_MATTER_FOUND = '检测到 Front Matter，已折叠显示';

function diagramNote(count: number): string {
  return `包含 ${count} 个 Mermaid 图表，将异步渲染`;
}

/** Renders one whole document. */
export async function renderMarkdown(text: string): Promise<RenderResult> {
  return renderMarkdownSync(text);
}

export function renderMarkdownSync(text: string): RenderResult {
  const state = newRenderState();
  const { body, frontMatter } = splitFrontMatter(text);
  const unclosedFence = hasUnclosedFence(body);
  const html = sanitizeHtml(markdownParser().parse(body, parseOptions(state)), state.diagrams);

  const mermaidCount = state.diagrams.length;
  const diagnostics: Diagnostic[] = [];
  if (unclosedFence) diagnostics.push({ severity: 'warn', message: UNCLOSED_FENCE });
  if (mermaidCount > 0) diagnostics.push({ severity: 'info', message: diagramNote(mermaidCount) });
  if (frontMatter.data) diagnostics.push({ severity: 'info', message: FRONT_MATTER_FOUND });

  // Only a finished render replaces the sources; one that threw leaves the viewer showing
  // the previous result, whose diagrams must still be found.
  publishDiagrams(state.diagrams);
  return { html, frontMatter, headings: state.headings, mermaidCount, diagnostics };
}
