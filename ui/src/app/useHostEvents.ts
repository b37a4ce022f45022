import { useEffect, useRef } from 'react';
import { INSIDE_SHELL, type MarkdownFile } from '../host';
import { subscribeHost } from './hostSubscription';

/**
 * `file-changed` reloads the open document; `open-file` opens what the system asked for. The
 * change subscription is renewed with every new record, and compares the event's path with
 * the document that was open when it was made.
 */
export function useHostEvents(
  openFile: MarkdownFile | null,
  reload: (path: string, current: MarkdownFile) => void,
  openDocument: (path: string) => void,
): void {
  const latest = useRef({ reload, openDocument });
  useEffect(() => {
    latest.current = { reload, openDocument };
  });

  useEffect(() => {
    if (!INSIDE_SHELL) return;
    const documentPath = openFile?.path ?? '';
    return subscribeHost('file-changed', (path) => {
      if (openFile && path === documentPath) latest.current.reload(path, openFile);
    });
  }, [openFile]);

  useEffect(() => {
    if (!INSIDE_SHELL) return;
    return subscribeHost('open-file', (path) => {
      console.info('[SKVO] open-file event:', path);
      latest.current.openDocument(path);
    });
  }, []);
}
