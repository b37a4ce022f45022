import { restoreReaderPlace, type ReaderPlace } from '../readerPlace';

/** Where a document opened by a link or by Back and Forward puts the reader. */
export type Arrival = { fragment: string } | { place: ReaderPlace | null };

/** Focus for the reader's next Tab and screen reader, without moving the view. */
function focusInPlace(element: HTMLElement): void {
  if (element.tabIndex < 0 && !element.hasAttribute('tabindex')) {
    element.setAttribute('tabindex', '-1');
    element.addEventListener('blur', () => element.removeAttribute('tabindex'), { once: true });
  }
  element.focus({ preventScroll: true });
}

/**
 * Puts the reader where the arrival says, once the document is filled: at the heading the
 * fragment names (at the top when it names none), or back at the place they left. The focus
 * goes to that heading, or to the new article.
 */
export function arrive(arrival: Arrival): void {
  const article = document.getElementById('vq-content');
  const area = document.querySelector<HTMLElement>('main.content');
  if ('fragment' in arrival) {
    const heading = arrival.fragment ? document.getElementById(arrival.fragment) : null;
    if (heading && article?.contains(heading)) {
      heading.scrollIntoView({ block: 'start' });
      focusInPlace(heading);
      return;
    }
    if (area) area.scrollTop = 0;
  } else if (arrival.place) {
    restoreReaderPlace(arrival.place);
  }
  if (article) focusInPlace(article);
}
