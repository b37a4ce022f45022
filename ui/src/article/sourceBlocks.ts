import type { Marked, Token } from 'marked';
import { splitFrontMatter } from '../render/frontMatter';
import { createMarkdownParser } from '../render/parser';

// A parser of its own: the footnote extension keeps state between its lexing and its
// parsing, which must not leak into the renderer's parser.
let lexer: Marked | undefined;

/** The top-level tokens of `body`, as the renderer's parser reads them. */
function lex(body: string): Token[] {
  lexer ??= createMarkdownParser();
  const tokens = lexer.lexer(body);
  // The extensions finish their work on the tokens here (the footnotes reset their state).
  const finish = lexer.defaults.walkTokens;
  if (finish) lexer.walkTokens(tokens, finish);
  return tokens;
}

/** A top-level block of the article and the source line (1-based) it starts on. */
export interface BlockLine {
  element: Element;
  line: number;
}

// Tokens that put nothing of their own into the article: blank lines, link definitions and
// footnote definitions (their text goes into the footnotes section at the end).
const SILENT = new Set(['space', 'def', 'footnote']);
// Raw HTML elements the sanitiser takes out whole.
const DROPPED = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'IFRAME', 'OBJECT', 'EMBED']);

/** How many top-level elements a token's HTML gives: one, or for raw HTML what it holds. */
function elementCount(token: Token): number {
  if (SILENT.has(token.type)) return 0;
  if (token.type === 'footnotes') return (token as { items?: unknown[] }).items?.length ? 1 : 0;
  if (token.type !== 'html') return 1;
  const template = document.createElement('template');
  template.innerHTML = token.raw;
  return [...template.content.children].filter((child) => !DROPPED.has(child.tagName)).length;
}

/** The line of a block that has none: the footnotes, gathered from anywhere. */
const AT_END = Number.MAX_SAFE_INTEGER;

interface TokenLine {
  token: Token;
  line: number;
}

/** The document's top-level tokens, each with the line it starts on. */
function tokenLines(sourceText: string): TokenLine[] {
  const { body } = splitFrontMatter(sourceText);
  const head = sourceText.slice(0, sourceText.length - body.length);
  let line = 1 + newlines(head, 0, head.length);
  const found: TokenLine[] = [];
  const atEnd: TokenLine[] = [];
  for (const token of lex(body)) {
    // The footnotes section is made at the end of the article, from definitions anywhere.
    if (token.type === 'footnotes') atEnd.push({ token, line: AT_END });
    else found.push({ token, line: line + leadingBreaks(token.raw) });
    line += newlines(token.raw, 0, token.raw.length);
  }
  return [...found, ...atEnd];
}

function newlines(text: string, from: number, to: number): number {
  let count = 0;
  for (let at = text.indexOf('\n', from); at !== -1 && at < to; at = text.indexOf('\n', at + 1))
    count += 1;
  return count;
}

function leadingBreaks(raw: string): number {
  const first = raw.search(/[^\n]/);
  return first === -1 ? 0 : first;
}

/**
 * The article's top-level blocks with their source lines, in document order. The source is
 * lexed again (cheaper than rendering) and its tokens paired with the blocks in order. When
 * the two do not pair up (raw HTML the sanitiser changed, for instance), the headings alone
 * are paired; when even they differ, nothing is answered and a caller maps by proportion.
 */
export function blockLines(article: Element, sourceText: string): BlockLine[] {
  const blocks = [...article.children];
  let tokens: TokenLine[];
  try {
    tokens = tokenLines(sourceText);
  } catch {
    // A lexer failure leaves the article's top and bottom to map by.
    return [];
  }
  const expected = tokens.reduce((sum, { token }) => sum + elementCount(token), 0);
  if (expected === blocks.length) {
    const paired: BlockLine[] = [];
    let next = 0;
    for (const { token, line } of tokens) {
      for (let n = elementCount(token); n > 0; n -= 1)
        paired.push({ element: blocks[next++], line });
    }
    return paired.filter((pair) => pair.line !== AT_END);
  }
  const headingBlocks = blocks.filter((block) => /^H[1-6]$/.test(block.tagName));
  const headingTokens = tokens.filter(({ token }) => token.type === 'heading');
  if (headingBlocks.length !== headingTokens.length) return [];
  return headingBlocks.map((element, n) => ({ element, line: headingTokens[n].line }));
}
