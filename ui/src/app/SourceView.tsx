import { useLayoutEffect, useRef } from 'react';
import { accessibleName, type Language } from '../i18n';
import { articleLeft, markArticleBusy } from '../article/articleReady';
import { fillSourceInPieces } from '../article/sourceInPieces';

/**
 * The document's Markdown source. Its content belongs to the fill step, not to React: a
 * file of megabytes (often one that could not be rendered) goes in piece by piece between
 * frames rather than as one block that would hold the window for seconds.
 */
export function SourceView({ text, language }: { text: string; language: Language }) {
  const ref = useRef<HTMLPreElement>(null);
  useLayoutEffect(() => {
    const pre = ref.current;
    if (!pre) return;
    let current = true;
    // Busy until the last piece is in, so that a print waits for the whole text.
    markArticleBusy(pre, true);
    void fillSourceInPieces(pre, text, () => current).then((complete) => {
      if (complete && current) markArticleBusy(pre, false);
    });
    return () => {
      current = false;
    };
  }, [text]);
  useLayoutEffect(() => {
    const pre = ref.current;
    return () => {
      if (pre) articleLeft(pre);
    };
  }, []);
  // Focusable: long lines scroll sideways, which the keys can do only with the focus here.
  return (
    <pre
      className="source"
      ref={ref}
      tabIndex={0}
      role="region"
      aria-label={accessibleName(language, 'sourcePane')}
    />
  );
}
