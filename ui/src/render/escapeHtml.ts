const AMP = /&/g;
const LT = /</g;
const GT = />/g;
const QUOT = /"/g;
const NEEDS_ESCAPE = /[&<>]/;
const NEEDS_ATTR_ESCAPE = /[&<>"]/;

/** Escapes text placed between tags. */
export function escapeHtml(text: string): string {
  if (!NEEDS_ESCAPE.test(text)) return text;
  return text.replace(AMP, '&amp;').replace(LT, '&lt;').replace(GT, '&gt;');
}

/** Escapes text placed inside a double-quoted attribute value. */
export function escapeAttribute(text: string): string {
  if (!NEEDS_ATTR_ESCAPE.test(text)) return text;
  return escapeHtml(text).replace(QUOT, '&quot;');
}
