import type { RendererObject, Tokens } from 'marked';
import { escapeAttribute } from './escapeHtml';
import { headingSlug } from './headingSlug';
import { plainText } from './plainText';
import { renderStateOf } from './renderState';

export const headingRenderer: RendererObject = {
  heading({ tokens, depth }: Tokens.Heading): string {
    const content = this.parser.parseInline(tokens);
    const text = plainText(content);
    const state = renderStateOf(this.parser.options);
    const id = headingSlug(text, state.slugCounters);
    state.headings.push({ level: depth, text, id });
    return `<h${depth} id="${escapeAttribute(id)}">${content}</h${depth}>\n`;
  },
};
