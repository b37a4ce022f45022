import { findAnchorHeading } from './findAnchorHeading';

/** Where the reader is: the heading at the top of the view, else the scroll offset. */
export interface ReaderPlace {
  anchorId: string | null;
  offset: number;
}

const scrollArea = () => document.querySelector<HTMLElement>('main.content');

export function noteReaderPlace(): ReaderPlace {
  return { anchorId: findAnchorHeading(), offset: scrollArea()?.scrollTop ?? 0 };
}

/** Puts the reader back; the heading aligns under the scroll margin the styles give it. */
export function restoreReaderPlace(place: ReaderPlace): void {
  const anchor = place.anchorId === null ? null : document.getElementById(place.anchorId);
  if (anchor) {
    anchor.scrollIntoView({ behavior: 'instant', block: 'start' });
    return;
  }
  // A heading that the edit removed falls back to the offset.
  const area = scrollArea();
  if (area) area.scrollTop = place.offset;
}
