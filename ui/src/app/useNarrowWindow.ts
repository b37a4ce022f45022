import { useCallback, useEffect, useState } from 'react';

/**
 * Below this width (the default window at 200 % zoom) the sidebar folds away behind a button
 * and split view stacks, so the article keeps a readable measure. Keep in step with
 * layout.css.
 */
const NARROW = '(max-width: 540px)';

function narrowNow(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(NARROW).matches;
}

export interface NarrowSidebar {
  /** The window is narrow: the sidebar is shown only on request. */
  narrow: boolean;
  shown: boolean;
  toggle(): void;
  hide(): void;
}

export function useNarrowSidebar(): NarrowSidebar {
  const [narrow, setNarrow] = useState(narrowNow);
  const [shown, setShown] = useState(false);
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return;
    const query = window.matchMedia(NARROW);
    const onChange = () => {
      setNarrow(query.matches);
      setShown(false);
    };
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, []);
  const toggle = useCallback(() => setShown((on) => !on), []);
  const hide = useCallback(() => setShown(false), []);
  return { narrow, shown, toggle, hide };
}
