import katex from 'katex';
import type { TokenizerAndRendererExtension } from 'marked';
import { escapeHtml } from './escapeHtml';

const BLOCK = /^\$\$([\s\S]+?)\$\$(?:\n+|$)/;
const BLANK_LINE = /\n[ \t]*\n/;
const DOLLAR = 36;
const INLINE = /^\$([^$\n]+?)\$(?!\d)/;

// Documents repeat the same expressions and a live reload typesets them all again; the
// output depends only on the source and the mode, so it can be reused.
const CACHE_LIMIT = 5000;
const typeset = [new Map<string, string>(), new Map<string, string>()];

function renderTex(source: string, displayMode: boolean): string {
  const cache = typeset[displayMode ? 1 : 0];
  const hit = cache.get(source);
  if (hit !== undefined) return hit;
  let html: string;
  try {
    html = katex.renderToString(source, { displayMode, throwOnError: false, strict: false });
  } catch {
    html = `<code class="math-error">${escapeHtml(source)}</code>`;
  }
  if (cache.size >= CACHE_LIMIT) cache.clear();
  cache.set(source, html);
  return html;
}

interface MathToken {
  type: string;
  raw: string;
  text: string;
}

export const mathBlock: TokenizerAndRendererExtension = {
  name: 'mathBlock',
  level: 'block',
  // Display math can only begin a line, so only a "$$" at a line start may cut a paragraph
  // short: cutting at one inside a line would split the paragraph and break its inline math.
  // The search stops at the paragraph's end, as nothing beyond it can cut this paragraph;
  // scanning the rest of the document for every paragraph would make parsing quadratic.
  start(src: string) {
    const end = src.search(BLANK_LINE);
    const scope = end < 0 ? src : src.slice(0, end);
    const index = scope.indexOf('\n$$');
    return index < 0 ? undefined : index + 1;
  },
  tokenizer(src: string): MathToken | undefined {
    if (src.charCodeAt(0) !== DOLLAR) return undefined;
    const match = BLOCK.exec(src);
    if (!match) return undefined;
    return { type: 'mathBlock', raw: match[0], text: match[1].trim() };
  },
  renderer(token) {
    return `<div class="math-block">${renderTex(token.text as string, true)}</div>`;
  },
};

export const mathInline: TokenizerAndRendererExtension = {
  name: 'mathInline',
  level: 'inline',
  start(src: string) {
    const index = src.indexOf('$');
    return index < 0 ? undefined : index;
  },
  tokenizer(src: string): MathToken | undefined {
    if (src.charCodeAt(0) !== DOLLAR) return undefined;
    const match = INLINE.exec(src);
    if (!match) return undefined;
    const expression = match[1];
    if (expression.startsWith(' ') || expression.endsWith(' ')) return undefined;
    return { type: 'mathInline', raw: match[0], text: expression };
  },
  renderer(token) {
    return renderTex(token.text as string, false);
  },
};
