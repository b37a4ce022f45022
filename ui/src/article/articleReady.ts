// Exports read the article as it stands. While a document is still arriving the article is
// empty or holds only the first blocks: an export started then would capture a blank or
// cut-short document. The viewer marks the article busy for that time, here, and whoever
// must wait for the whole document asks for `articleReady`.

interface Readiness {
  busy: boolean;
  /** Told true when the article is complete, false when it leaves the page first. */
  waiting: Set<(complete: boolean) => void>;
}

const readiness = new WeakMap<HTMLElement, Readiness>();

function readinessOf(article: HTMLElement): Readiness {
  let state = readiness.get(article);
  if (!state) {
    state = { busy: false, waiting: new Set() };
    readiness.set(article, state);
  }
  return state;
}

function settle(state: Readiness, complete: boolean): void {
  const waiting = [...state.waiting];
  state.waiting.clear();
  waiting.forEach((tell) => tell(complete));
}

/**
 * Marks `article` busy while its document arrives (or an input changes) until its last block
 * is in and enriched, and complete again after. `aria-busy` tells assistive technology the
 * same; a newer document marking the article busy again before it was complete keeps those
 * waiting until that one is complete.
 */
export function markArticleBusy(article: HTMLElement, busy: boolean): void {
  article.setAttribute('aria-busy', String(busy));
  const state = readinessOf(article);
  state.busy = busy;
  if (!busy) settle(state, article.isConnected);
}

/** Tells those waiting for `article` that it left the page (its document was closed). */
export function articleLeft(article: HTMLElement): void {
  const state = readiness.get(article);
  if (state) settle(state, false);
}

/**
 * Resolves true once `article` is complete, at once when it is; false when it leaves the page
 * first.
 */
export function articleReady(article: HTMLElement): Promise<boolean> {
  if (!article.isConnected) return Promise.resolve(false);
  const state = readinessOf(article);
  if (!state.busy) return Promise.resolve(true);
  return new Promise((resolve) => state.waiting.add(resolve));
}
