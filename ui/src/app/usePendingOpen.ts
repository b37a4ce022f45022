import { useEffect, useRef } from 'react';
import { callHost, INSIDE_SHELL } from '../host';

export const PENDING_OPEN_ATTEMPTS = 10;
export const PENDING_OPEN_RETRY_MS = 300;

/**
 * Once per page life: takes the documents queued for the page (launch arguments and open
 * requests that came before the page was listening) and opens the first. The host may not
 * answer while it is still starting, hence the retries.
 */
export function usePendingOpen(openDocument: (path: string) => void): void {
  const latest = useRef(openDocument);
  const started = useRef(false);
  useEffect(() => {
    latest.current = openDocument;
  });

  useEffect(() => {
    if (!INSIDE_SHELL || started.current) return;
    started.current = true;
    const attempt = (n: number) => {
      callHost('take_pending_open', {}).then(
        (paths) => {
          if (!Array.isArray(paths) || paths.length === 0) return;
          console.info('[SKVO] pending_open:', paths);
          latest.current(paths[0]);
        },
        () => {
          if (n < PENDING_OPEN_ATTEMPTS) setTimeout(() => attempt(n + 1), PENDING_OPEN_RETRY_MS);
        },
      );
    };
    attempt(1);
  }, []);
}
