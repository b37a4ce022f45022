import { useCallback, useRef, useState } from 'react';
import { stepToMatch, type MatchPosition } from '../article/search';

export interface MatchStepping {
  /** Where the last step landed, while the query it was made for is still the one typed. */
  position: MatchPosition | null;
  step: (direction: 1 | -1) => void;
}

/** Enter and Shift+Enter in the search field: the next and the previous hit of the article. */
export function useMatchStepping(query: string): MatchStepping {
  const [landed, setLanded] = useState<{ query: string; position: MatchPosition } | null>(null);
  const last = useRef<{ query: string; index: number } | null>(null);
  const step = useCallback(
    (direction: 1 | -1) => {
      const article = document.getElementById('vq-content');
      if (!article) return;
      const from = last.current?.query === query ? last.current.index : undefined;
      const position = stepToMatch(article, direction, from);
      last.current = position && { query, index: position.index };
      setLanded(position && { query, position });
    },
    [query],
  );
  return { position: landed?.query === query ? landed.position : null, step };
}
