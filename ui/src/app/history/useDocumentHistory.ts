import { useCallback, useEffect, useRef, useState } from 'react';
import { INSIDE_SHELL } from '../../host';
import { subscribeHost } from '../hostSubscription';
import { noteReaderPlace } from '../readerPlace';
import type { Arrival } from './arrival';
import {
  EMPTY_HISTORY,
  stepBack,
  stepForward,
  visited,
  type DocumentHistory,
  type HistoryEntry,
  type Step,
} from './documentHistory';

/** Opens a document in this window; answers whether it could be read. */
export type OpenPath = (path: string, arrival: Arrival) => Promise<boolean>;

export interface DocumentNavigation {
  canGoBack: boolean;
  canGoForward: boolean;
  goBack: () => void;
  goForward: () => void;
  /** Opens a linked document, remembering the one left and the reader's place in it. */
  followTo: (path: string, fragment: string) => void;
  /** Another kind of open, or Close: the history starts anew. */
  forget: () => void;
}

/**
 * The documents the reader went through by links, with Back and Forward: Alt+Left and
 * Alt+Right, the mouse's back and forward buttons and the top bar's buttons. A step changes
 * the history only once its document could be read; while one is under way, another waits
 * for nothing and is dropped.
 */
export function useDocumentHistory(
  openPath: OpenPath,
  currentPath: () => string | null,
): DocumentNavigation {
  const [history, setHistory] = useState<DocumentHistory>(EMPTY_HISTORY);
  const latest = useRef(history);
  const moving = useRef(false);
  const update = useCallback((next: DocumentHistory) => {
    latest.current = next;
    setHistory(next);
  }, []);

  const go = useCallback(
    async (step: (history: DocumentHistory, here: HistoryEntry) => Step | null) => {
      const path = currentPath();
      if (moving.current || path === null) return;
      // The document left keeps the place it had when the reader left it.
      const taken = step(latest.current, { path, place: noteReaderPlace() });
      if (!taken) return;
      moving.current = true;
      try {
        if (await openPath(taken.target.path, { place: taken.target.place })) update(taken.history);
      } finally {
        moving.current = false;
      }
    },
    [currentPath, openPath, update],
  );
  const goBack = useCallback(() => void go(stepBack), [go]);
  const goForward = useCallback(() => void go(stepForward), [go]);

  const followTo = useCallback(
    (path: string, fragment: string) => {
      const left = currentPath();
      if (moving.current) return;
      const place = noteReaderPlace();
      moving.current = true;
      openPath(path, { fragment })
        .then((opened) => {
          if (opened && left !== null) update(visited(latest.current, { path: left, place }));
        })
        .finally(() => {
          moving.current = false;
        });
    },
    [currentPath, openPath, update],
  );

  const forget = useCallback(() => update(EMPTY_HISTORY), [update]);

  const actions = useRef({ goBack, goForward });
  useEffect(() => {
    actions.current = { goBack, goForward };
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      if (event.key === 'ArrowLeft') {
        event.preventDefault();
        actions.current.goBack();
      } else if (event.key === 'ArrowRight') {
        event.preventDefault();
        actions.current.goForward();
      }
    };
    window.addEventListener('keydown', onKey);
    // The engine reports the mouse's back and forward buttons as primary-button events; the
    // window shell tells them apart and says which was pressed.
    const stopButtons = INSIDE_SHELL
      ? subscribeHost('history-step', (step) => {
          if (step === 'back') actions.current.goBack();
          else if (step === 'forward') actions.current.goForward();
        })
      : () => {};
    return () => {
      window.removeEventListener('keydown', onKey);
      stopButtons();
    };
  }, []);

  return {
    canGoBack: history.back.length > 0,
    canGoForward: history.forward.length > 0,
    goBack,
    goForward,
    followTo,
    forget,
  };
}
