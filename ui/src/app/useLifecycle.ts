import { useCallback, useRef, useState } from 'react';
import {
  initialLifecycle,
  lifecycleReducer,
  type Lifecycle,
  type LifecycleAction,
} from './documentLifecycle';

/**
 * The lifecycle as React state, with the latest value readable at once: the continuations of
 * host calls and renders ask which generation is current, and must not see the one before
 * a dispatch that React has not rendered yet.
 */
export function useLifecycle(statusText: () => string) {
  const [state, setState] = useState<Lifecycle>(() => initialLifecycle(statusText()));
  const latest = useRef(state);
  const dispatch = useCallback((action: LifecycleAction) => {
    const next = lifecycleReducer(latest.current, action);
    if (next === latest.current) return;
    latest.current = next;
    setState(next);
  }, []);
  const current = useCallback(() => latest.current, []);
  return { state, dispatch, current };
}
