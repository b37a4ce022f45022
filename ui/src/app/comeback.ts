// Content brought back after the page's process ended: the view and the place the reader had,
// or, for content that ended the page before, its source with a diagnostic instead of a
// rendering that might end the page once more.
import type { PageRecord } from '../host';
import type { RenderResult } from '../render/types';
import type { LifecycleAction } from './documentLifecycle';
import type { ReaderPlace } from './readerPlace';
import type { ViewMode } from './viewMode';

export interface Comeback {
  view: ViewMode;
  place: ReaderPlace;
  /** Shown instead of rendering the content. */
  standIn: RenderResult | null;
}

/** Nothing rendered, and the diagnostic saying why the source is shown. */
export function sourceStandIn(message: string): RenderResult {
  return {
    html: '',
    frontMatter: { data: null, raw: '' },
    headings: [],
    mermaidCount: 0,
    diagnostics: [{ severity: 'error', message }],
  };
}

export function comebackOf(record: PageRecord, standIn: RenderResult | null): Comeback {
  return {
    view: record.view ?? 'rendered',
    place: {
      anchorId: record.anchorId ?? null,
      anchorOffset: record.anchorOffset ?? 0,
      offset: record.offset ?? 0,
    },
    standIn,
  };
}

/**
 * Puts a comeback on the content of `generation` just started, before its render: the view,
 * and the place to bring back once the article is filled. Answers true when the stand-in is
 * shown instead, and nothing is to be rendered.
 */
export function applyComeback(
  dispatch: (action: LifecycleAction) => void,
  generation: number,
  path: string,
  comeback: Comeback,
): boolean {
  if (comeback.standIn) {
    dispatch({ type: 'renderFailed', generation, path, result: comeback.standIn });
    return true;
  }
  if (comeback.view !== 'rendered') dispatch({ type: 'setViewMode', mode: comeback.view });
  dispatch({ type: 'placeToRestore', generation, place: comeback.place });
  return false;
}
