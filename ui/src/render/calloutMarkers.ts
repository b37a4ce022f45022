import { Tokenizer, type TokenizerObject, type Tokens } from 'marked';
import { CALLOUT_KINDS, CALLOUT_PLACEHOLDER } from './calloutKinds';

const MARKER = /^>[ ]?\[!(NOTE|TIP|WARNING|CAUTION|IMPORTANT)\][ \t]*([^\n]*)/i;
const QUOTE_LINE = /^ {0,3}>/;

function placeholderLine(marker: RegExpExecArray): string {
  const kind = marker[1].toUpperCase();
  const title = marker[2].trim() || CALLOUT_KINDS[kind.toLowerCase()].label;
  return `> ${CALLOUT_PLACEHOLDER}${kind}|${title}`;
}

/**
 * The quote with its marker line turned into a placeholder paragraph of its own. The empty
 * quote line after it keeps the next lines out of that paragraph; lines that continued the
 * marker's paragraph lazily, without ">", get one so that they stay in the quote.
 */
function rewriteQuote(quote: string, marker: RegExpExecArray): { text: string; grown: number } {
  const lines = quote.split('\n');
  let lazy = 1;
  while (lazy < lines.length && lines[lazy] !== '' && !QUOTE_LINE.test(lines[lazy])) lazy++;
  const head = [placeholderLine(marker), '>', ...lines.slice(1, lazy).map((line) => `> ${line}`)];
  const text = [...head, ...lines.slice(lazy)].join('\n');
  const original = lines.slice(0, lazy).join('\n');
  return { text, grown: head.join('\n').length - original.length };
}

/**
 * Turns a quote that opens with a callout marker line into a quote that opens with the
 * callout placeholder. Working inside marked's own block lexing means that only a real quote
 * at the top of the document is considered: a marker in code, in an HTML block, further down
 * a quote or in a nested quote stays exactly as written.
 */
export const calloutTokenizer: TokenizerObject = {
  blockquote(this: Tokenizer, src: string): Tokens.Blockquote | undefined | false {
    const state = this.lexer.state;
    if (!state.top || state.inBlockquote || !src.startsWith('>')) return false;
    const marker = MARKER.exec(src);
    if (!marker) return false;
    const extent = this.rules.block.blockquote.exec(src);
    if (!extent) return false;
    const { text, grown } = rewriteQuote(extent[0], marker);
    const token = Tokenizer.prototype.blockquote.call(this, text + src.slice(extent[0].length));
    if (!token) return false;
    // The lexer moves on by the length of the source the token stands for.
    token.raw = src.slice(0, token.raw.length - grown);
    return token;
  },
};
