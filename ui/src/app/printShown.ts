// Printing what the reader sees. The page owns the request, from Control-P or the host's menu:
// like the exports, it waits until what is shown is complete (a document still arriving would
// print cut short), and it prints only the document it was asked for. The host runs the
// system print dialog over the window as it stands, with the print styles applied.
import { articleReady } from '../article/articleReady';

export type PrintEnd = 'printed' | 'cancelled' | 'abandoned';

export interface PrintRequest {
  /** The panes shown when asked (article, source or both); each may still be filling. */
  panes: readonly HTMLElement[];
  /** Whether the document asked for is still the one shown. */
  stillShown: () => boolean;
  /** Hands the print to the host (or the browser); answers how it ended. */
  print: () => Promise<'printed' | 'cancelled'>;
}

/**
 * Waits for every pane to be complete, then prints. Gives up ('abandoned') when a pane left
 * the page or another document (or a re-read of this one) came meanwhile; a failed print
 * rejects with the host's error.
 */
export async function printShown(request: PrintRequest): Promise<PrintEnd> {
  const complete = await Promise.all(request.panes.map((pane) => articleReady(pane)));
  if (!complete.every(Boolean) || !request.stillShown()) return 'abandoned';
  return request.print();
}

/** The panes of the document view on screen; none on the home and paste screens. */
export function shownPanes(root: ParentNode = document): HTMLElement[] {
  const view = root.querySelector('.app:not(.leaving)');
  if (!view) return [];
  return Array.from(view.querySelectorAll<HTMLElement>('article.vq-content, pre.source'));
}
