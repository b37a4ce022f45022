import { FALLBACK_LANGUAGE } from './languages';
import { MESSAGES } from './messages';

function lookup(language: string, key: string): unknown {
  if (!Object.hasOwn(MESSAGES, language)) return undefined;
  const messages = MESSAGES[language as keyof typeof MESSAGES];
  return Object.hasOwn(messages, key) ? messages[key as keyof typeof messages] : undefined;
}

/**
 * The interface text for a key, falling back to English and then to the key itself, so a
 * missing text shows up as its key rather than as nothing.
 */
export function translate(language: string, key: string): string {
  const entry = lookup(language, key) ?? lookup(FALLBACK_LANGUAGE, key);
  return typeof entry === 'string' ? entry : key;
}

/** The diagram count note, the one entry that needs a value. */
export function mermaidInfo(language: string, count: number): string {
  const messages = Object.hasOwn(MESSAGES, language)
    ? MESSAGES[language as keyof typeof MESSAGES]
    : MESSAGES[FALLBACK_LANGUAGE];
  return messages.mermaidInfo(count);
}

/** How far a PDF export is: `done` of `count` pages. */
export function pdfProgress(language: string, done: number, count: number): string {
  const messages = Object.hasOwn(MESSAGES, language)
    ? MESSAGES[language as keyof typeof MESSAGES]
    : MESSAGES[FALLBACK_LANGUAGE];
  return messages.pdfProgress(done, count);
}

/** "1 hit", "2 hits": the count with the word in the form its number takes in the language. */
export function hitCount(language: string, count: number): string {
  const known = Object.hasOwn(MESSAGES, language);
  const messages = MESSAGES[known ? (language as keyof typeof MESSAGES) : FALLBACK_LANGUAGE];
  const category = new Intl.PluralRules(known ? language : FALLBACK_LANGUAGE).select(count);
  return `${count} ${messages.hitForms[category] ?? messages.hits}`;
}
