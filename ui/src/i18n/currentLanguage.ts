import { FALLBACK_LANGUAGE, isLanguage, type Language } from './languages';

export const LANGUAGE_STORAGE_KEY = 'skvo-lang';

declare global {
  interface Window {
    __SKVO_LANG__?: Language;
  }
}

function storedLanguage(): string | null {
  try {
    return window.localStorage.getItem(LANGUAGE_STORAGE_KEY);
  } catch {
    // Storage can be switched off; the system language still applies.
    return null;
  }
}

/** The language to start in: the remembered choice, else the system language, else English. */
export function detectLanguage(): Language {
  const system = (navigator.language || 'en').toLowerCase().slice(0, 2);
  const stored = storedLanguage();
  if (isLanguage(stored)) return stored;
  if (isLanguage(system)) return system;
  return FALLBACK_LANGUAGE;
}

/**
 * Remembers the language for the next start and publishes it on the page's global object and
 * as the root element's `lang`, which screen readers speak the interface in.
 */
export function setLanguage(language: Language): void {
  try {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, language);
  } catch {
    // Without storage the choice lasts for this session only.
  }
  window.__SKVO_LANG__ = language;
  document.documentElement.lang = language;
}
