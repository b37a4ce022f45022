import type { MarkedOptions, RendererObject, Tokens } from 'marked';
import { escapeAttribute } from './escapeHtml';
import { headingSlug } from './headingSlug';
import { withHeadingIds } from './htmlHeadings';
import { headingTexts } from './plainText';
import { renderStateOf } from './renderState';

/** Records a heading of the render and answers its id, escaped for an attribute. */
function headingId(options: MarkedOptions, level: number, content: string): string {
  const { text, slugText } = headingTexts(content);
  const state = renderStateOf(options);
  const id = headingSlug(slugText, state.slugCounters);
  state.headings.push({ level, text, id });
  return escapeAttribute(id);
}

export const headingRenderer: RendererObject = {
  heading({ tokens, depth }: Tokens.Heading): string {
    const content = this.parser.parseInline(tokens);
    const id = headingId(this.parser.options, depth, content);
    return `<h${depth} id="${id}">${content}</h${depth}>\n`;
  },
  html({ text, block }: Tokens.HTML | Tokens.Tag): string {
    if (!block) return text;
    return withHeadingIds(text, (level, content) => headingId(this.parser.options, level, content));
  },
};
