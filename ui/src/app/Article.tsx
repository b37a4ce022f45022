import { useLayoutEffect, useRef, type RefObject } from 'react';
import type { Language } from '../i18n';
import type { RenderResult } from '../render/types';
import { loadLiveArticle } from './lazyModules';
import { handleContentClick } from './linkHandling';
import type { Theme } from './storage';

interface ArticleProps {
  elementRef: RefObject<HTMLElement | null>;
  renderResult: RenderResult | null;
  documentPath: string;
  theme: Theme;
  language: Language;
  allowRemoteImages: boolean;
  searchQuery: string;
  fontScale: number;
  openLightbox: (src: string) => void;
  /** Called when a fill of `result` has finished its enrichment. */
  onFilled: (result: RenderResult) => void;
}

/**
 * The rendered document. Its content belongs to the fill step, not to React: the element has
 * no React children, and every change of an input (or a new mount after the source view) fills
 * it again.
 */
export function Article(props: ArticleProps) {
  const { elementRef, renderResult, documentPath, theme, language, allowRemoteImages } = props;
  const { searchQuery, openLightbox } = props;
  const onFilled = useRef(props.onFilled);
  useLayoutEffect(() => {
    onFilled.current = props.onFilled;
  });

  useLayoutEffect(() => {
    const element = elementRef.current;
    if (!element || !renderResult) return;
    let superseded = false;
    // Once loaded, the module answers within the same task, so the fill still lands before
    // the next paint; only the very first fill waits for the renderer's code.
    loadLiveArticle()
      .then(({ fillArticle }) => {
        if (superseded) return;
        return fillArticle(element, {
          html: renderResult.html,
          documentPath,
          theme,
          language,
          allowRemoteImages,
          query: searchQuery,
          openLightbox,
        }).then(() => onFilled.current(renderResult));
      })
      .catch((error: unknown) => console.warn('[SKVO] enrichment failed:', error));
    return () => {
      superseded = true;
    };
  }, [
    elementRef,
    renderResult,
    documentPath,
    theme,
    language,
    allowRemoteImages,
    searchQuery,
    openLightbox,
  ]);

  return (
    <article
      className="vq-content"
      id="vq-content"
      ref={elementRef}
      style={{ fontSize: `${props.fontScale * 100}%` }}
      onClick={handleContentClick}
    />
  );
}
