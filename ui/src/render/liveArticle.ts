// Fills the article element with rendered HTML and brings it to life.
// (Interim form: inserts the HTML only; enrichment and search highlighting follow.)
import type { Language } from '../i18n';

/** Everything the article's content depends on. */
export interface ArticleInputs {
  /** The renderer's sanitised HTML. */
  html: string;
  /** The open document's path, or empty text for pasted Markdown. */
  documentPath: string;
  theme: 'light' | 'dark';
  language: Language;
  allowRemoteImages: boolean;
  /** The search text as typed (trimmed before highlighting). */
  query: string;
  /** Opens the lightbox on an image source. */
  openLightbox: (src: string) => void;
}

/** Brings `container` up to date with `inputs`; resolves when enrichment has finished. */
export function fillArticle(container: HTMLElement, inputs: ArticleInputs): Promise<void> {
  container.innerHTML = inputs.html;
  return Promise.resolve();
}
