import type { RendererObject, Tokens } from 'marked';
import { escapeAttribute } from './escapeHtml';
import { headingSlug } from './headingSlug';
import { plainText } from './plainText';
import type { HeadingEntry } from './types';

let headings: HeadingEntry[] = [];
let slugCounters = new Map<string, number>();

export function resetHeadings(): void {
  headings = [];
  slugCounters = new Map();
}

export function collectedHeadings(): HeadingEntry[] {
  return headings;
}

export const headingRenderer: RendererObject = {
  heading({ tokens, depth }: Tokens.Heading): string {
    const content = this.parser.parseInline(tokens);
    const text = plainText(content);
    const id = headingSlug(text, slugCounters);
    headings.push({ level: depth, text, id });
    return `<h${depth} id="${escapeAttribute(id)}">${content}</h${depth}>\n`;
  },
};
