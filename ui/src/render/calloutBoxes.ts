import type { RendererObject, Tokens } from 'marked';
import { balancedMarkup } from './balancedMarkup';
import { CALLOUT_KINDS, CALLOUT_PLACEHOLDER, FALLBACK_CALLOUT_ICON } from './calloutKinds';

const PLACEHOLDER_HEAD = new RegExp(`^${CALLOUT_PLACEHOLDER}(\\w+)\\|`, 'u');

type QuoteRenderer = NonNullable<RendererObject['blockquote']>;
type ParserOf = ThisParameterType<QuoteRenderer>['parser'];

/**
 * Turns a quote whose first paragraph is a callout placeholder into a callout box. Working on
 * the quote's tokens rather than on the finished HTML lets the title keep inline markup and
 * keeps nested quotes inside the box's body. `finishTitle` makes the title's inline HTML
 * safe to put in the box.
 */
export function calloutQuote(finishTitle: (title: string, parser: ParserOf) => string) {
  return function blockquote(this: ThisParameterType<QuoteRenderer>, token: Tokens.Blockquote) {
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
    const title = finishTitle(heading.slice(match[0].length), this.parser);
    const body = this.parser.parse(token.tokens.slice(1));
    return (
      `<div class="callout callout-${kind}"><div class="callout-title">${icon} ${title}</div>` +
      `<div class="callout-body">\n${body}</div></div>\n`
    );
  } satisfies QuoteRenderer;
}

// Raw HTML in the title must neither swallow the body nor close the title early.
export const calloutRenderer: RendererObject = { blockquote: calloutQuote(balancedMarkup) };
