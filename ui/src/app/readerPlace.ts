import { findAnchorHeading } from './findAnchorHeading';

/** Where the reader is: the heading at the top of the view and its distance from the top, or
 *  the scroll offset when no heading is there. */
export interface ReaderPlace {
  anchorId: string | null;
  anchorOffset: number;
  offset: number;
}

const scrollArea = () => document.querySelector<HTMLElement>('main.content');

function offsetInArea(element: Element, area: HTMLElement): number {
  return element.getBoundingClientRect().top - area.getBoundingClientRect().top;
}

export function noteReaderPlace(): ReaderPlace {
  const area = scrollArea();
  const anchorId = findAnchorHeading();
  const anchor = anchorId === null ? null : document.getElementById(anchorId);
  return {
    anchorId,
    anchorOffset: anchor && area ? offsetInArea(anchor, area) : 0,
    offset: area?.scrollTop ?? 0,
  };
}

/**
 * Puts the reader back. The anchor heading returns to the distance from the top it had, so
 * the lines the reader was looking at stay put even when text above them changed; a heading
 * the edit removed falls back to the old offset.
 */
export function restoreReaderPlace(place: ReaderPlace): void {
  const area = scrollArea();
  if (!area) return;
  const anchor = place.anchorId === null ? null : document.getElementById(place.anchorId);
  if (anchor) area.scrollTop += offsetInArea(anchor, area) - place.anchorOffset;
  else area.scrollTop = place.offset;
}
