import hljs from 'highlight.js/lib/common';
import type { RendererObject, Tokens } from 'marked';
import { escapeAttribute, escapeHtml } from './escapeHtml';
import { renderStateOf } from './renderState';

const FIRST_WORD = /^\S*/;

function highlight(code: string, word: string): string {
  if (word === '' || !hljs.getLanguage(word)) return escapeHtml(code);
  try {
    return hljs.highlight(code, { language: word, ignoreIllegals: true }).value;
  } catch {
    return escapeHtml(code);
  }
}

function mermaidPlaceholder(source: string, diagrams: string[]): string {
  const index = diagrams.length;
  diagrams.push(source);
  return (
    `<div class="mermaid-block" data-mermaid="${index}" data-src="${escapeAttribute(source)}">` +
    '<div class="mermaid-loading">图表渲染中…</div></div>'
  );
}

export const codeBlockRenderer: RendererObject = {
  code({ text, lang }: Tokens.Code): string {
    const info = lang ?? '';
    if (info === 'mermaid')
      return mermaidPlaceholder(text, renderStateOf(this.parser.options).diagrams);
    const word = FIRST_WORD.exec(info)?.[0] ?? '';
    const label = escapeHtml(word || 'text');
    return (
      `<div class="code-block"><div class="code-header"><span>${label}</span>` +
      '<button class="code-copy" type="button">复制</button></div>' +
      `<pre><code class="hljs language-${escapeAttribute(word)}">${highlight(text, word)}</code></pre></div>\n`
    );
  },
};
