import { useEffect, useRef } from 'react';
import { INSIDE_SHELL, type MarkdownFile } from '../host';
import { subscribeHost } from './hostSubscription';

/**
 * `file-changed` reloads the open document; `open-file` opens what the system asked for. The
 * change subscription is renewed with every new record, and compares the event's path with
 * the document that was open when it was made.
 *
 * One re-read at a time: a change reported while a re-read is under way is read once that
 * one is done. Two re-reads in flight would each start from the same content, and the later
 * answer, the file's last state, would be dropped as outdated by the earlier one.
 */
export function useHostEvents(
  openFile: MarkdownFile | null,
  reload: (path: string, current: MarkdownFile) => Promise<void> | void,
  openDocument: (path: string) => void,
): void {
  const latest = useRef({ reload, openDocument, openFile });
  useEffect(() => {
    latest.current = { reload, openDocument, openFile };
  });
  const reloading = useRef(false);
  const again = useRef<string | null>(null);

  useEffect(() => {
    if (!INSIDE_SHELL) return;
    const documentPath = openFile?.path ?? '';
    const reloadOnce = (path: string, file: MarkdownFile) => {
      if (reloading.current) {
        again.current = path;
        return;
      }
      reloading.current = true;
      void Promise.resolve(latest.current.reload(path, file))
        .catch((error: unknown) => console.warn('[SKVO] reload failed:', error))
        .finally(() => {
          reloading.current = false;
          const next = again.current;
          again.current = null;
          const shown = latest.current.openFile;
          if (next !== null && shown?.path === next) reloadOnce(next, shown);
        });
    };
    return subscribeHost('file-changed', (path) => {
      if (openFile && path === documentPath) reloadOnce(path, openFile);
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
