// What the host keeps of the page, so that the page can come back as it was after its process
// ended: the open document or the previewed pasted text, the view and the reader's place.
import type { PageRecord } from '../host';
import type { Lifecycle } from './documentLifecycle';
import type { ReaderPlace } from './readerPlace';

/**
 * Pasted text longer than this (in UTF-16 units, so at most three times as many bytes) is not
 * sent: the host keeps no more than 4 MiB of it.
 */
export const MAX_KEPT_PASTE_UNITS = (4 * 1024 * 1024) / 3;

export function pageRecordOf(state: Lifecycle, place: ReaderPlace): PageRecord {
  const where = { view: state.viewMode, ...place };
  if (state.openFile) return { kind: 'document', path: state.openFile.path, ...where };
  const previewed = state.shown !== null || state.renderPending || state.arriving !== null;
  if (state.pastedText !== null && previewed && state.pastedText.length <= MAX_KEPT_PASTE_UNITS) {
    return { kind: 'pasted', text: state.pastedText, ...where };
  }
  return { kind: 'home' };
}
