import type { MarkedExtension, MarkedOptions, RendererObject, Token, Tokens } from 'marked';
import { calloutQuote } from '../calloutBoxes';
import { withHeadingIds } from '../htmlHeadings';
import { placeholder, type HeadingDraft } from './messages';

/**
 * The heading text and the balanced callout title need an HTML parser, which a worker does
 * not have. Here they become placeholders, and what the page needs to fill them in is kept
 * in the order the renderers met it; everything else is the renderer's own markup.
 */
export interface DeferredMarkup {
  nonce: string;
  headings: HeadingDraft[];
  titles: string[];
  /** Renders the document's top-level tokens in place of marked's own parser call. */
  parseBlocks: (tokens: Token[], options: MarkedOptions) => string;
}

interface DeferringOptions extends MarkedOptions {
  deferredMarkup?: DeferredMarkup;
}

export function deferringOptions<T extends MarkedOptions>(options: T, deferred: DeferredMarkup) {
  return { ...options, deferredMarkup: deferred };
}

export function deferredOf(options: MarkedOptions): DeferredMarkup {
  const deferred = (options as DeferringOptions).deferredMarkup;
  if (!deferred) throw new Error('Markdown parsed without deferred markup');
  return deferred;
}

/** Same markup as the page's heading and callout renderers, with the parser-bound parts left open. */
export const deferringRenderer: RendererObject = {
  heading({ tokens, depth }: Tokens.Heading): string {
    const content = this.parser.parseInline(tokens);
    const deferred = deferredOf(this.parser.options);
    const index = deferred.headings.push({ level: depth, content }) - 1;
    return `<h${depth} id="${placeholder(deferred.nonce, 'h', index)}">${content}</h${depth}>\n`;
  },
  html({ text, block }: Tokens.HTML | Tokens.Tag): string {
    if (!block) return text;
    const deferred = deferredOf(this.parser.options);
    return withHeadingIds(text, (level, content) =>
      placeholder(deferred.nonce, 'h', deferred.headings.push({ level, content }) - 1),
    );
  },
  // Markup-free titles are what balancing would give back unchanged; the others are
  // balanced on the page, which has an HTML parser.
  blockquote: calloutQuote((title, parser) => {
    if (!title.includes('<')) return title;
    const deferred = deferredOf(parser.options);
    return placeholder(deferred.nonce, 't', deferred.titles.push(title) - 1);
  }),
};

/** Lets a render hand its top-level tokens to `parseBlocks` of its own options. */
export const blockwiseParsing: MarkedExtension = {
  hooks: {
    provideParser() {
      return (tokens: Token[], options: MarkedOptions = {}) =>
        deferredOf(options).parseBlocks(tokens, options);
    },
  },
};
