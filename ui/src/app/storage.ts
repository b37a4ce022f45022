// The reader's settings in the web view's local storage. Storage can be unavailable (a
// locked-down browser); the viewer then runs on its defaults and remembers nothing.
import { parseRecent } from './recentFiles';

export const THEME_KEY = 'vq-theme';
export const RECENT_KEY = 'vq-recent';
export const FONT_SCALE_KEY = 'vq-font-scale';

export type Theme = 'dark' | 'light';

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Not remembered; the current session keeps the value.
  }
}

export function initialTheme(): Theme {
  const stored = readStored(THEME_KEY);
  if (stored === 'dark' || stored === 'light') return stored;
  const prefersDark = window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false;
  return prefersDark ? 'dark' : 'light';
}

/** The stored scale as a number; 1 when absent, empty, zero or not a number. Not clamped. */
export function parseFontScale(stored: string | null): number {
  const value = Number(stored ?? '');
  return Number.isFinite(value) && value !== 0 ? value : 1;
}

export const initialFontScale = () => parseFontScale(readStored(FONT_SCALE_KEY));
export const initialRecent = () => parseRecent(readStored(RECENT_KEY));
