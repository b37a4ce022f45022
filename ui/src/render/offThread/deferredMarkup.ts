import type { MarkedExtension, MarkedOptions, RendererObject, Token, Tokens } from 'marked';
import { CALLOUT_KINDS, CALLOUT_PLACEHOLDER, FALLBACK_CALLOUT_ICON } from '../calloutKinds';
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

const PLACEHOLDER_HEAD = new RegExp(`^${CALLOUT_PLACEHOLDER}(\\w+)\\|`, 'u');

/** Same markup as the page's heading and callout renderers, with the parser-bound parts left open. */
export const deferringRenderer: RendererObject = {
  heading({ tokens, depth }: Tokens.Heading): string {
    const content = this.parser.parseInline(tokens);
    const deferred = deferredOf(this.parser.options);
    const index = deferred.headings.push({ level: depth, content }) - 1;
    return `<h${depth} id="${placeholder(deferred.nonce, 'h', index)}">${content}</h${depth}>\n`;
  },
  blockquote(token: Tokens.Blockquote): string | false {
    const first = token.tokens[0];
    if (first?.type !== 'paragraph') return false;
    const paragraph = first as Tokens.Paragraph;
    if (!paragraph.text.startsWith(CALLOUT_PLACEHOLDER)) return false;
    const heading = this.parser.parseInline(paragraph.tokens);
    const match = PLACEHOLDER_HEAD.exec(heading);
    if (!match) return false;
    const kind = match[1].toLowerCase();
    const icon = Object.hasOwn(CALLOUT_KINDS, kind)
      ? CALLOUT_KINDS[kind].icon
      : FALLBACK_CALLOUT_ICON;
    let title = heading.slice(match[0].length);
    // Markup-free titles are what balancing would give back unchanged.
    if (title.includes('<')) {
      const deferred = deferredOf(this.parser.options);
      title = placeholder(deferred.nonce, 't', deferred.titles.push(title) - 1);
    }
    const body = this.parser.parse(token.tokens.slice(1));
    return (
      `<div class="callout callout-${kind}"><div class="callout-title">${icon} ${title}</div>` +
      `<div class="callout-body">\n${body}</div></div>\n`
    );
  },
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
