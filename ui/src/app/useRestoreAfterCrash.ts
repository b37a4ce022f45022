import { useCallback, useEffect, useRef, useState } from 'react';
import { callHost, INSIDE_SHELL, type PageRecord, type PageRestart } from '../host';
import { translate, type Language, type MessageKey } from '../i18n';
import { comebackOf, sourceStandIn, type Comeback } from './comeback';
import type { Lifecycle, LifecycleAction } from './documentLifecycle';
import { pageRecordOf } from './pageRecord';
import { noteReaderPlace } from './readerPlace';

declare global {
  interface Window {
    /** The record the host last accepted (read by tests, which cannot ask the host). */
    __skvoKeptRecord?: PageRecord;
  }
}

/** Changes closer together than this are told to the host once. */
export const RECORD_DELAY_MS = 250;

const REASON_KEYS: Record<PageRestart['reason'], MessageKey> = {
  crashed: 'viewRestartedCrash',
  memory: 'viewRestartedMemory',
  killed: 'viewRestartedKilled',
};

export interface RestoreDeps {
  state: Lifecycle;
  current: () => Lifecycle;
  dispatch: (action: LifecycleAction) => void;
  openDocument: (path: string, comeback?: Comeback) => Promise<void>;
  showPasted: (text: string, comeback?: Comeback) => void;
  language: Language;
  activeHeadingId: string | null;
}

function nameOf(record: PageRecord): string {
  return record.kind === 'document' ? (record.path.split('/').pop() ?? record.path) : '';
}

/**
 * The page's process can end under it (a crash, the memory limit, a kill); the host then loads
 * the page again. At start the page asks the host what it had and brings it back, and from
 * then on tells the host what it shows whenever that changes.
 */
export function useRestoreAfterCrash(deps: RestoreDeps): void {
  const latest = useRef(deps);
  useEffect(() => {
    latest.current = deps;
  });
  const [recording, setRecording] = useState(false);
  // The status saying the view was restarted, once the restored content is on screen.
  const notice = useRef<{ generation: number; text: string } | null>(null);

  const showNotice = useCallback(() => {
    const pending = notice.current;
    if (!pending) return;
    const { current, dispatch } = latest.current;
    const now = current();
    if (now.generation !== pending.generation) {
      // The reader went on to something else before the restored content was shown.
      if (now.generation > pending.generation) notice.current = null;
      return;
    }
    if (now.shown?.generation !== pending.generation || now.arriving !== null) return;
    notice.current = null;
    dispatch({ type: 'setStatus', status: pending.text });
  }, []);

  useEffect(() => {
    if (!INSIDE_SHELL) return;
    const comeBack = async (restart: PageRestart) => {
      const { dispatch, openDocument, showPasted, current, language } = latest.current;
      const reason = translate(language, REASON_KEYS[restart.reason]);
      const { record } = restart;
      if (record.kind === 'home') {
        dispatch({ type: 'setStatus', status: reason });
        return;
      }
      if (restart.comeback === 'home') {
        const why = translate(language, 'viewRestartedHome');
        const name = nameOf(record);
        dispatch({ type: 'openFailed', status: `${reason}. ${why}${name ? `: ${name}` : ''}` });
        return;
      }
      const diagnostic = translate(language, 'viewRestartedSource');
      const standIn = restart.comeback === 'source' ? sourceStandIn(diagnostic) : null;
      const comeback = comebackOf(record, standIn);
      if (record.kind === 'document') await openDocument(record.path, comeback);
      else showPasted(record.text, comeback);
      const now = current();
      // A document that cannot be read any more is reported by the open; nothing to add.
      if (now.shown === null && !now.renderPending && now.arriving === null) return;
      notice.current = {
        generation: now.generation,
        text: standIn ? `${reason}. ${diagnostic}` : reason,
      };
      showNotice();
    };
    callHost('page_restore', {})
      .then((restart) => (restart ? comeBack(restart) : undefined))
      .catch((error: unknown) => console.warn('[SKVO] nothing restored:', error))
      .finally(() => setRecording(true));
  }, [showNotice]);

  const { state, activeHeadingId } = deps;
  useEffect(showNotice, [state, showNotice]);

  useEffect(() => {
    if (!recording) return;
    const timer = setTimeout(() => {
      const now = latest.current.current();
      // A place still to be brought back is where the reader is, not the top the new
      // article starts at.
      const pending = now.place?.generation === now.generation ? now.place.place : null;
      const record = pageRecordOf(now, pending ?? noteReaderPlace());
      callHost('page_keep', { record }).then(
        () => (window.__skvoKeptRecord = record),
        (error: unknown) => console.warn('[SKVO] the host keeps no record:', error),
      );
    }, RECORD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [
    recording,
    state.openFile,
    state.pastedText,
    state.shown,
    state.viewMode,
    state.place,
    activeHeadingId,
  ]);
}
