// A heading element written as HTML (READMEs centre their title with `<h1 align="center">`).
// Attribute values holding ">" are not expected in a heading tag.
const HTML_HEADING = /<h([1-6])(\s[^>]*)?>([\s\S]*?)<\/h\1\s*>/gi;
const HAS_ID = /(?:^|\s)id\s*=/i;
// Blocks whose content is not markup: a heading shown there as text is not a heading.
const RAW_TEXT_BLOCK = /^\s*<(?:!--|pre|script|style|textarea)/i;

/**
 * Gives each heading element written as HTML in an HTML block an id, so that it enters the
 * outline like a Markdown heading. `idFor` answers the id's attribute text for the heading's
 * level and inner HTML, and records the heading. A heading with an id of its own keeps it and
 * stays out of the outline, since the sanitiser may still take that id away.
 */
export function withHeadingIds(
  html: string,
  idFor: (level: number, content: string) => string,
): string {
  if (RAW_TEXT_BLOCK.test(html) || !/<h[1-6]/i.test(html)) return html;
  return html.replace(
    HTML_HEADING,
    (whole, level: string, attributes: string | undefined, content: string) => {
      if (attributes && HAS_ID.test(attributes)) return whole;
      const id = idFor(Number(level), content);
      return `<h${level} id="${id}"${attributes ?? ''}>${content}</h${level}>`;
    },
  );
}
