const MARKUP = /[<&]/;
// KaTeX writes each formula three times: hidden MathML, the TeX source inside it, and the
// visible HTML. Only the visible part belongs to the text a reader sees.
const HIDDEN_MATH = '.katex-mathml';
const EMOJI = 'span.emoji[data-shortcode]';

let inertDocument: Document | undefined;

/** The visible text of a parsed fragment; when it has none, the words of its pictures. */
function visibleText(holder: Element): string {
  const text = (holder.textContent ?? '').trim();
  if (text !== '') return text;
  // A heading made of a picture (a project's logo) is named by the picture's words.
  return Array.from(holder.querySelectorAll('img'), (image) => image.getAttribute('alt') ?? '')
    .join(' ')
    .replace(/\s+/g, ' ')
    .trim();
}

function parsed(html: string): HTMLElement {
  // A document without a browsing context: unsanitised markup can neither load nor run.
  inertDocument ??= document.implementation.createHTMLDocument('');
  const holder = inertDocument.createElement('div');
  holder.innerHTML = html;
  for (const hidden of holder.querySelectorAll(HIDDEN_MATH)) hidden.remove();
  return holder;
}

/**
 * A heading's outline text, and the text its id is made from: the same, except that an emoji
 * written as a shortcode counts as the shortcode, so the id is the one the heading had before
 * shortcodes became emoji (and the one GitHub gives it).
 */
export function headingTexts(html: string): { text: string; slugText: string } {
  if (!MARKUP.test(html)) return { text: html.trim(), slugText: html.trim() };
  const holder = parsed(html);
  const text = visibleText(holder);
  const emoji = holder.querySelectorAll(EMOJI);
  if (emoji.length === 0) return { text, slugText: text };
  for (const element of emoji) element.replaceWith(`:${element.getAttribute('data-shortcode')}:`);
  return { text, slugText: visibleText(holder) };
}
