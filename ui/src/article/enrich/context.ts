import type { Language } from '../../i18n';

/** What the enrichment reads from the viewer besides the container and the document path. */
export interface EnrichContext {
  theme: 'light' | 'dark';
  language: Language;
  /** Whether `http:` and `https:` images may load. */
  allowRemoteImages: boolean;
  /** Opens the lightbox on a resolved local image's data URL. */
  openLightbox?: (src: string) => void;
  /**
   * False once a newer fill of the same container has started; the run then stops at its
   * next step so that a slow diagram or image of old content never lands in the new one.
   */
  isCurrent?: () => boolean;
}

/** Thrown inside a run that a newer fill has outlived; `enrichDocument` ends quietly on it. */
export class Outlived extends Error {
  constructor() {
    super('outlived by a newer fill');
  }
}

/** Stops the run if it has been outlived; call after every wait. */
export function checkpoint(context: EnrichContext): void {
  if (context.isCurrent && !context.isCurrent()) throw new Outlived();
}
