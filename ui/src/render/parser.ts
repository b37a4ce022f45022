import { type Hooks, Lexer, Marked } from 'marked';
import markedFootnote from 'marked-footnote';
import { lexWithStickyRules } from './anchoredRules';
import { calloutRenderer } from './calloutBoxes';
import { calloutTokenizer } from './calloutMarkers';
import { codeBlockRenderer } from './codeBlocks';
import { emojiShortcode } from './emoji';
import { headingRenderer } from './headings';
import { mathBlock, mathInline, rawInlineTags } from './math';

export type Lexing = 'sticky' | 'plain';

/**
 * A parser with the renderer's configuration. `plain` keeps marked's own block lexing, the
 * reference that the sticky rules must reproduce token for token.
 */
export function createMarkdownParser(lexing: Lexing = 'sticky'): Marked {
  const marked = new Marked({ gfm: true, breaks: false, pedantic: false });
  marked.use(markedFootnote());
  marked.use({ extensions: [mathBlock, mathInline, emojiShortcode] });
  marked.use({ renderer: { ...codeBlockRenderer, ...headingRenderer, ...calloutRenderer } });
  marked.use({ tokenizer: { ...calloutTokenizer, ...rawInlineTags } });
  if (lexing === 'sticky') {
    marked.use({
      hooks: {
        provideLexer(this: Hooks, block = this.block) {
          return block ? lexWithStickyRules : Lexer.lexInline;
        },
      },
    });
  }
  return marked;
}

let parser: Marked | undefined;

/** The one parser instance, configured on first use and kept for the page's lifetime. */
export function markdownParser(): Marked {
  parser ??= createMarkdownParser();
  return parser;
}
