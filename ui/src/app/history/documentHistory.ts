import type { ReaderPlace } from '../readerPlace';

/** A document the reader left by a link, and where they were in it. */
export interface HistoryEntry {
  path: string;
  place: ReaderPlace | null;
}

/** The documents behind and ahead of the one shown, nearest last and nearest first. */
export interface DocumentHistory {
  back: readonly HistoryEntry[];
  forward: readonly HistoryEntry[];
}

export const EMPTY_HISTORY: DocumentHistory = { back: [], forward: [] };

/** Documents remembered in each direction; the oldest go first. */
export const HISTORY_LIMIT = 100;

/** A document was left by a link: it goes behind, and nothing stays ahead. */
export function visited(history: DocumentHistory, left: HistoryEntry): DocumentHistory {
  return { back: [...history.back, left].slice(-HISTORY_LIMIT), forward: [] };
}

export interface Step {
  target: HistoryEntry;
  /** The history once the step is taken. */
  history: DocumentHistory;
}

/** One step back from `here`, or nothing when there is nowhere to go. */
export function stepBack(history: DocumentHistory, here: HistoryEntry): Step | null {
  const target = history.back.at(-1);
  if (!target) return null;
  return {
    target,
    history: {
      back: history.back.slice(0, -1),
      forward: [here, ...history.forward].slice(0, HISTORY_LIMIT),
    },
  };
}

/** One step forward from `here`, or nothing when there is nowhere to go. */
export function stepForward(history: DocumentHistory, here: HistoryEntry): Step | null {
  const target = history.forward[0];
  if (!target) return null;
  return {
    target,
    history: {
      back: [...history.back, here].slice(-HISTORY_LIMIT),
      forward: history.forward.slice(1),
    },
  };
}
