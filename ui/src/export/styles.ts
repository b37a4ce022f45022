/**
 * The text of every style rule the page can read, sheet after sheet in document order. Sheets
 * whose rules are not readable (another origin) are left out, and so are the rules `keep`
 * refuses.
 */
export function collectStyles(
  doc: Document = document,
  keep: (rule: CSSRule) => boolean = () => true,
): string {
  const texts: string[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      continue;
    }
    texts.push(
      Array.from(rules)
        .filter(keep)
        .map((rule) => rule.cssText)
        .join('\n'),
    );
  }
  return texts.join('');
}
