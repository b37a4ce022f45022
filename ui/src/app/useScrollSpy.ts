import { useEffect } from 'react';
import { findAnchorHeading } from './findAnchorHeading';
import { readingProgressOf } from './readingProgress';

/**
 * Scroll events do not bubble; listening on the window in the capture phase sees those of
 * every element, whichever pane the view mode shows.
 */
export function useScrollSpy(
  setProgress: (progress: number) => void,
  setActiveHeading: (id: string) => void,
): void {
  useEffect(() => {
    const onScroll = (event: Event) => {
      const target = event.target;
      if (
        target instanceof Element &&
        (target.classList.contains('content') || target.classList.contains('source'))
      ) {
        setProgress(readingProgressOf(target));
      }
      const anchor = findAnchorHeading();
      if (anchor !== null) setActiveHeading(anchor);
    };
    window.addEventListener('scroll', onScroll, true);
    return () => window.removeEventListener('scroll', onScroll, true);
  }, [setProgress, setActiveHeading]);
}
