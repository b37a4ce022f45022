import { useLayoutEffect, useRef, type RefObject } from 'react';
import { accessibleName, type Language } from '../i18n';
import { articleLeft, markArticleBusy } from '../article/articleReady';
import type { ArrivingDocument } from '../article/liveArticle';
import type { ArrivingRender, ShownDocument } from './documentLifecycle';
import { loadLiveArticle } from './lazyModules';
import { handleContentClick } from './linkHandling';
import { restoreReaderPlace } from './readerPlace';
import type { Theme } from './storage';

interface ArticleProps {
  elementRef: RefObject<HTMLElement | null>;
  /** The render result to show, with the document (and so the folder) it came from. */
  shown: ShownDocument | null;
  /** A document still being rendered: its blocks go in as they arrive. */
  arriving: ArrivingRender | null;
  /** New content whose render has not started yet: the article is empty and busy. */
  pending: boolean;
  theme: Theme;
  language: Language;
  allowRemoteImages: boolean;
  searchQuery: string;
  fontScale: number;
  openLightbox: (src: string) => void;
  /** Called when a fill of the content of `generation` has finished its enrichment. */
  onFilled: (generation: number) => void;
  /** Set once the reader closed the document: called when the article is empty. */
  onLeft?: () => void;
  /** Follows a relative link to a file of the document's folder. */
  followLocalLink?: (href: string) => void;
}

function arrivingDocument({ render, keepPlace }: ArrivingRender): ArrivingDocument {
  return keepPlace
    ? {
        render,
        keepPlace: { anchorId: keepPlace.anchorId, restore: () => restoreReaderPlace(keepPlace) },
      }
    : { render };
}

/**
 * The rendered document. Its content belongs to the fill step, not to React: the element has
 * no React children, and every change of an input (or a new mount after the source view) fills
 * it again.
 */
export function Article(props: ArticleProps) {
  const { elementRef, shown, theme, language, allowRemoteImages, searchQuery, openLightbox } =
    props;
  // The HTML and the path it is enriched against always come from the same document.
  const documentPath = shown?.path ?? '';
  const onFilled = useRef(props.onFilled);
  useLayoutEffect(() => {
    onFilled.current = props.onFilled;
  });

  // An export waiting for this article hears when it leaves the page with its document.
  useLayoutEffect(() => {
    const element = elementRef.current;
    return () => {
      if (element) articleLeft(element);
    };
  }, [elementRef]);

  useLayoutEffect(() => {
    const element = elementRef.current;
    if (!element || props.arriving) return;
    if (!shown) {
      // Between documents: nothing of the previous one stays beside the next one's title.
      element.replaceChildren();
      markArticleBusy(element, props.pending);
      return;
    }
    const { generation, result } = shown;
    let superseded = false;
    // Busy until the fill, enrichment included, is done: exports and tests wait for that, not
    // for the render alone, because the blocks go in between frames after the renderer finished.
    markArticleBusy(element, true);
    // Once loaded, the module answers within the same task, so the fill still lands before
    // the next paint; only the very first fill waits for the renderer's code.
    loadLiveArticle()
      .then(({ fillArticle }) => {
        if (superseded) return;
        return fillArticle(element, {
          html: result.html,
          documentPath,
          theme,
          language,
          allowRemoteImages,
          query: searchQuery,
          openLightbox,
        }).then(() => onFilled.current(generation));
      })
      .catch((error: unknown) => console.warn('[SKVO] enrichment failed:', error))
      .finally(() => {
        if (!superseded) markArticleBusy(element, false);
      });
    return () => {
      superseded = true;
    };
  }, [
    elementRef,
    props.arriving,
    props.pending,
    shown,
    documentPath,
    theme,
    language,
    allowRemoteImages,
    searchQuery,
    openLightbox,
  ]);

  // The inputs as they are when a document starts arriving; a change while it arrives is
  // taken up by the fill that follows its completion.
  const latest = useRef({ theme, language, allowRemoteImages, searchQuery });
  useLayoutEffect(() => {
    latest.current = { theme, language, allowRemoteImages, searchQuery };
  });
  const { arriving } = props;
  useLayoutEffect(() => {
    const element = elementRef.current;
    if (!element || !arriving) return;
    let superseded = false;
    // Cleared by the fill that follows the completion, once the last block is in.
    markArticleBusy(element, true);
    // A document that keeps no place opens at its top. The old content may leave over several
    // frames, or be replaced before the engine lays it out, so the engine's clamping of the
    // scroll offset cannot be relied on to bring the reader there.
    const area = element.closest('main.content');
    if (!arriving.keepPlace && area) area.scrollTop = 0;
    loadLiveArticle()
      .then(({ fillArticleArriving }) => {
        if (superseded) return;
        const inputs = latest.current;
        return fillArticleArriving(element, arrivingDocument(arriving), {
          documentPath: arriving.path,
          theme: inputs.theme,
          language: inputs.language,
          allowRemoteImages: inputs.allowRemoteImages,
          query: inputs.searchQuery,
          openLightbox,
        });
      })
      // A render that fails or is overtaken is the viewer's to report.
      .catch(() => {});
    return () => {
      superseded = true;
    };
  }, [elementRef, arriving, openLightbox]);

  // Closed: the view stays with its last inputs, hidden, while the content goes out over
  // frames; taking a long article out with the view would hold the engine for seconds.
  const leaving = props.onLeft !== undefined;
  const onLeft = useRef(props.onLeft);
  useLayoutEffect(() => {
    onLeft.current = props.onLeft;
  });
  useLayoutEffect(() => {
    const element = elementRef.current;
    if (!element || !leaving) return;
    let superseded = false;
    loadLiveArticle()
      .then(({ leaveArticle }) => !superseded && leaveArticle(element))
      .catch((error: unknown) => {
        // The view then goes with its content in one step.
        console.warn('[SKVO] leaving the article failed:', error);
        return true;
      })
      .then((left) => {
        if (left && !superseded) onLeft.current?.();
      });
    return () => {
      superseded = true;
    };
  }, [elementRef, leaving]);

  return (
    <article
      className="vq-content"
      id="vq-content"
      ref={elementRef}
      aria-label={accessibleName(language, 'document')}
      style={{ fontSize: `${props.fontScale * 100}%` }}
      onClick={(event) => handleContentClick(event, props.followLocalLink)}
    />
  );
}
