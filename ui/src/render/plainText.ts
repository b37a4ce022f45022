const MARKUP = /[<&]/;
// KaTeX writes each formula three times: hidden MathML, the TeX source inside it, and the
// visible HTML. Only the visible part belongs to the text a reader sees.
const HIDDEN_MATH = '.katex-mathml';

let inertDocument: Document | undefined;

/**
 * The visible text of an HTML fragment with all markup removed. The fragment is parsed in a
 * document without a browsing context, so unsanitised markup can neither load nor run
 * anything.
 */
export function plainText(html: string): string {
  if (!MARKUP.test(html)) return html.trim();
  inertDocument ??= document.implementation.createHTMLDocument('');
  const holder = inertDocument.createElement('div');
  holder.innerHTML = html;
  for (const hidden of holder.querySelectorAll(HIDDEN_MATH)) hidden.remove();
  return (holder.textContent ?? '').trim();
}
