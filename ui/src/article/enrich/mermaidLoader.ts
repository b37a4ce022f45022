import type { Mermaid } from 'mermaid';

let loading: Promise<Mermaid> | undefined;

/**
 * Mermaid and its diagram modules are separate assets of the page, fetched the first time a
 * diagram is drawn and kept afterwards. A failed load is forgotten so the next diagram tries
 * again.
 */
export function loadMermaid(): Promise<Mermaid> {
  loading ??= import('mermaid').then(
    (module) => module.default,
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}
