import { useEffect, useRef } from 'react';
import { INSIDE_SHELL } from '../host';
import { subscribeHost } from './hostSubscription';

/** A file dropped on the window opens; of several, the first. The host judges the file. */
export function useDrops(openDocument: (path: string) => void): void {
  const latest = useRef(openDocument);
  useEffect(() => {
    latest.current = openDocument;
  });

  useEffect(() => {
    if (!INSIDE_SHELL) return;
    return subscribeHost('window-drop', (drop) => {
      if (drop?.type === 'drop' && Array.isArray(drop.paths) && drop.paths.length > 0) {
        latest.current(drop.paths[0]);
      }
    });
  }, []);
}
