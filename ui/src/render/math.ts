import katex from 'katex';
import type { Lexer, Tokenizer, TokenizerAndRendererExtension, TokenizerObject } from 'marked';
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

/**
 * How far a hint for the paragraph that `src` continues needs to look: to the end of the
 * line after the paragraph, line break included, or to the end of `src`.
 *
 * marked asks for the hint with the paragraph's first character taken off, and then reads
 * the paragraph from the text cut at the hint. A blank line ends a paragraph, and so does a
 * line that starts another block; without blank lines the next one can be far away, and
 * looking that far for every paragraph made parsing quadratic. A cut after the line that
 * ended the paragraph leaves the paragraph as it was: marked's paragraph rule decides where
 * a paragraph ends from the lines up to that one and the one after it, and the cut text
 * holds that line after it whole, since a cut only falls before a line of "$$". Taking the
 * first character off leaves the first line non-empty unless it was one character long, and
 * then the whole text is searched.
 */
function paragraphReach(lexer: Lexer | undefined, src: string): number {
  const paragraph = lexer?.options.tokenizer?.rules.block.paragraph;
  const match = paragraph?.exec(src);
  if (!match) return src.length;
  const lineAfter = src.indexOf('\n', match[0].length + 1);
  return lineAfter < 0 ? src.length : lineAfter + 1;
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
  // The search stops at the first blank line and at the line after the paragraph, as
  // nothing beyond can cut this paragraph; scanning the rest of the document for every
  // paragraph would make parsing quadratic.
  start(src: string) {
    const text = src.slice(0, paragraphReach(this.lexer, src));
    const end = text.search(BLANK_LINE);
    const scope = end < 0 ? text : text.slice(0, end);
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

/**
 * Inline HTML elements whose text is code or raw content, never prose: a "$" there is the
 * code's own (a template string, a shell variable), not the start of a formula. marked itself
 * marks the inside of `pre`, `code`, `kbd` and `script` as raw; the others are marked the same
 * way here, and marked clears the mark again at the start of every paragraph.
 */
const MORE_RAW_TAG_OPEN = /^<(samp|style|textarea|tt)(?:\s|>)/i;
const MORE_RAW_TAG_CLOSE = /^<\/(samp|style|textarea|tt)(?:\s|>)/i;

/** Keeps track of the raw inline elements that marked itself does not know as raw. */
export const rawInlineTags: TokenizerObject = {
  tag(this: Tokenizer, src: string) {
    const tag = this.rules.inline.tag.exec(src);
    if (!tag) return false;
    const state = this.lexer.state as Lexer['state'] & { rawTag?: string };
    // marked clears its mark alone at a paragraph's start; what opened it is forgotten there.
    if (!state.inRawBlock) state.rawTag = undefined;
    const opening = MORE_RAW_TAG_OPEN.exec(tag[0]);
    const closing = MORE_RAW_TAG_CLOSE.exec(tag[0]);
    if (opening && !state.inRawBlock) {
      state.inRawBlock = true;
      state.rawTag = opening[1].toLowerCase();
    } else if (closing && state.inRawBlock && state.rawTag === closing[1].toLowerCase()) {
      state.inRawBlock = false;
      state.rawTag = undefined;
    }
    // marked's own tag rule then makes the token, and keeps the mark for its own raw tags.
    return false;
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
    if (src.charCodeAt(0) !== DOLLAR || this.lexer.state.inRawBlock) return undefined;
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
