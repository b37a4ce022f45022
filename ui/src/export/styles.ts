/**
 * Every style sheet of `doc` whose rules the page can read, with those rules, in document
 * order; a sheet of another origin throws on reading and is left out.
 */
export function readableSheets(doc: Document): { sheet: CSSStyleSheet; rules: CSSRule[] }[] {
  const readable: { sheet: CSSStyleSheet; rules: CSSRule[] }[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    try {
      readable.push({ sheet, rules: Array.from(sheet.cssRules) });
    } catch {
      continue;
    }
  }
  return readable;
}

/**
 * The text of every style rule the page can read, sheet after sheet in document order. Sheets
 * whose rules are not readable (another origin) are left out, and so are the rules `keep`
 * refuses.
 */
export function collectStyles(
  doc: Document = document,
  keep: (rule: CSSRule) => boolean = () => true,
): string {
  return readableSheets(doc)
    .map(({ rules }) =>
      rules
        .filter(keep)
        .map((rule) => rule.cssText)
        .join('\n'),
    )
    .join('');
}
