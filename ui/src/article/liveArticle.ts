// Fills the article element with rendered HTML, brings it to life and keeps the search
// highlighting current. A change of what the content depends on fills and enriches afresh;
// a change of the query alone only re-highlights in place, once per frame and the blocks on
// screen first, because rebuilding a long article per keystroke would redraw its diagrams,
// re-read its images and lay the whole document out again for nothing. A change of the
// theme alone redraws the diagrams in place, for the same reason.
import type { Language } from '../i18n';
import { afterNextFrame } from './afterNextFrame';
import { enrichDocument, prepareArticle, redrawDiagrams, type EnrichContext } from './enrich';
import { forgetDrawnDiagrams } from './enrich/diagrams';
import { emptiedAtOnce, emptyAtOnce, emptyInSlices } from './emptyInSlices';
import { insertInSlices } from './insertInSlices';
import type { ProgressiveRender } from '../render/offThread';
import { swapKeepingPlace } from './swapKeepingPlace';
import { updateMatches, type MatchUpdate } from './search';

/** Everything the article's content depends on. */
export interface ArticleInputs {
  /** The renderer's sanitised HTML. */
  html: string;
  /** The open document's path, or empty text for pasted Markdown. */
  documentPath: string;
  theme: 'light' | 'dark';
  language: Language;
  allowRemoteImages: boolean;
  /** The search text as typed (trimmed before highlighting). */
  query: string;
  /** Opens the lightbox on an image source. */
  openLightbox: (src: string) => void;
}

type ContentInputs = Pick<
  ArticleInputs,
  'html' | 'documentPath' | 'theme' | 'language' | 'allowRemoteImages'
>;

interface ArticleState {
  /** Moves on with every full fill; a run of an older fill stops when it sees the change. */
  generation: number;
  filled?: ContentInputs;
  /** The latest query as typed. */
  query: string;
  /** The trimmed query the article's hits show, or are being updated to. */
  highlighted?: string;
  /** The current fill's enrichment while it runs; it highlights the latest query at its end. */
  running?: Promise<void>;
  /** The frame that will re-highlight for the latest query; dropping it cancels that. */
  frame?: object;
  /** The in-place update still marking the blocks off screen. */
  update?: MatchUpdate;
  /** Callers waiting for the hits of the latest query. */
  waiters: (() => void)[];
  openLightbox: (src: string) => void;
}

const states = new WeakMap<HTMLElement, ArticleState>();

function sameContent(filled: ContentInputs | undefined, inputs: ArticleInputs): boolean {
  return (
    filled !== undefined &&
    filled.html === inputs.html &&
    filled.documentPath === inputs.documentPath &&
    filled.theme === inputs.theme &&
    filled.language === inputs.language &&
    filled.allowRemoteImages === inputs.allowRemoteImages
  );
}

/** Lets the waiting callers go once nothing is scheduled or under way. */
function settle(state: ArticleState): void {
  if (state.frame || state.update) return;
  const waiters = state.waiters;
  state.waiters = [];
  for (const resolve of waiters) resolve();
}

function stopUpdates(state: ArticleState): void {
  state.frame = undefined;
  state.update?.cancel();
  state.update = undefined;
}

function startUpdate(container: HTMLElement, state: ArticleState): void {
  const query = state.query.trim();
  if (query === state.highlighted) return;
  state.update?.cancel();
  state.highlighted = query;
  const update = updateMatches(container, query);
  state.update = update;
  void update.done.then(() => {
    if (state.update !== update) return;
    state.update = undefined;
    settle(state);
  });
}

/** Re-highlights on the next frame; every query change before it shares that one update. */
function highlightSoon(container: HTMLElement, state: ArticleState): Promise<void> {
  const done = new Promise<void>((resolve) => state.waiters.push(resolve));
  if (!state.frame) {
    const frame = {};
    state.frame = frame;
    void afterNextFrame().then(() => {
      if (state.frame !== frame) return;
      state.frame = undefined;
      startUpdate(container, state);
      settle(state);
    });
  }
  return done;
}

/**
 * Starts a full fill: the runs of older fills stop at their next look at `isCurrent`, and
 * the enrichment context belongs to this fill.
 */
function beginFill(state: ArticleState, inputs: Omit<ArticleInputs, 'html'>) {
  const generation = ++state.generation;
  stopUpdates(state);
  settle(state);
  state.highlighted = undefined;
  const isCurrent = () => state.generation === generation;
  const context: EnrichContext = {
    theme: inputs.theme,
    language: inputs.language,
    allowRemoteImages: inputs.allowRemoteImages,
    openLightbox: (src) => state.openLightbox(src),
    isCurrent,
  };
  return { isCurrent, context };
}

/**
 * Highlights the latest query after a full fill, the blocks on screen first and the rest
 * over the following frames (a one-letter query has tens of thousands of hits in a long
 * document); a query typed meanwhile is taken up when the update ends.
 */
async function highlightLatest(
  container: HTMLElement,
  state: ArticleState,
  isCurrent: () => boolean,
): Promise<void> {
  while (isCurrent()) {
    startUpdate(container, state);
    const update = state.update;
    if (!update) return;
    await update.done;
  }
}

/** Runs a fill's work; the fill still current at its end highlights the latest query. */
function runFill(
  container: HTMLElement,
  state: ArticleState,
  isCurrent: () => boolean,
  work: () => Promise<void>,
): Promise<void> {
  const run = (async () => {
    try {
      await work();
    } finally {
      await highlightLatest(container, state, isCurrent);
      if (isCurrent()) state.running = undefined;
    }
  })();
  state.running = run;
  return run;
}

function filledWith(html: string, inputs: Omit<ArticleInputs, 'html'>): ContentInputs {
  return {
    html,
    documentPath: inputs.documentPath,
    theme: inputs.theme,
    language: inputs.language,
    allowRemoteImages: inputs.allowRemoteImages,
  };
}

function fillAfresh(container: HTMLElement, state: ArticleState, inputs: ArticleInputs) {
  const { isCurrent, context } = beginFill(state, inputs);
  state.filled = filledWith(inputs.html, inputs);
  if (emptiedAtOnce(container)) {
    emptyAtOnce(container);
    container.append(prepareArticle(inputs.html, context));
    return runFill(container, state, isCurrent, () =>
      enrichDocument(container, inputs.documentPath, context),
    );
  }
  return runFill(container, state, isCurrent, async () => {
    if (!(await emptyInSlices(container, isCurrent))) return;
    container.replaceChildren(prepareArticle(inputs.html, context));
    await enrichDocument(container, inputs.documentPath, context);
  });
}

/** The enriched content differs from `inputs` only in the theme. */
function onlyThemeChanged(state: ArticleState, inputs: ArticleInputs): boolean {
  const { filled } = state;
  return (
    filled !== undefined &&
    !state.running &&
    filled.theme !== inputs.theme &&
    sameContent({ ...filled, theme: inputs.theme }, inputs)
  );
}

/**
 * The diagrams are the only part of the article a theme changes; the rest stays in place, so
 * that a long article is neither taken out nor laid out anew from nothing. The hits are put
 * back afterwards, as after a fill (a failed diagram's source can hold some).
 */
function rethemeInPlace(container: HTMLElement, state: ArticleState, inputs: ArticleInputs) {
  const { isCurrent, context } = beginFill(state, inputs);
  state.filled = filledWith(inputs.html, inputs);
  return runFill(container, state, isCurrent, () => redrawDiagrams(container, context));
}

function stateOf(container: HTMLElement, inputs: Omit<ArticleInputs, 'html'>): ArticleState {
  let state = states.get(container);
  if (!state) {
    state = { generation: 0, query: '', waiters: [], openLightbox: inputs.openLightbox };
    states.set(container, state);
  }
  state.query = inputs.query;
  state.openLightbox = inputs.openLightbox;
  return state;
}

/**
 * Brings `container` up to date with `inputs`; resolves when its content is enriched and
 * highlighted for the latest query.
 */
export function fillArticle(container: HTMLElement, inputs: ArticleInputs): Promise<void> {
  const state = stateOf(container, inputs);
  // Content emptied by someone else (the element reused after another view) is filled again.
  const emptied = container.childNodes.length === 0 && inputs.html !== '';
  if (!emptied && onlyThemeChanged(state, inputs)) return rethemeInPlace(container, state, inputs);
  if (!sameContent(state.filled, inputs) || emptied) return fillAfresh(container, state, inputs);
  if (state.running) return state.running;
  const idle = !state.frame && !state.update;
  if (state.query.trim() === state.highlighted && idle) return Promise.resolve();
  return highlightSoon(container, state);
}

/**
 * Takes the article out when the reader leaves it for no other document (Close): what its
 * fill still does stops, what it kept of the document is let go, and a long article goes
 * out over frames as it does for another document. Resolves true once the container is
 * empty, false when a new fill took it over first.
 */
export async function leaveArticle(container: HTMLElement): Promise<boolean> {
  const state = states.get(container);
  let isCurrent = () => true;
  if (state) {
    const generation = ++state.generation;
    stopUpdates(state);
    settle(state);
    state.filled = undefined;
    state.highlighted = undefined;
    state.running = undefined;
    isCurrent = () => state.generation === generation;
  }
  if (!(await emptyInSlices(container, isCurrent))) return false;
  states.delete(container);
  forgetDrawnDiagrams();
  return true;
}

/** A document whose blocks are still arriving from the renderer. */
export interface ArrivingDocument {
  render: ProgressiveRender;
  /**
   * Set on a reload: the old article stays on screen until the new one is complete; then
   * the blocks down to the reader's heading go in and `restore` puts the reader back.
   */
  keepPlace?: { anchorId: string | null; restore: () => void };
}

/**
 * Fills `container` with a document while it is still being rendered: its blocks go in as
 * they arrive, top first, a few at a time between frames. The enrichment and the search
 * highlighting need the whole article and run once it is complete; from the moment the
 * render is done, a `fillArticle` with its HTML and the same inputs finds the content in
 * place and only waits for them.
 */
export function fillArticleArriving(
  container: HTMLElement,
  arriving: ArrivingDocument,
  inputs: Omit<ArticleInputs, 'html'>,
): Promise<void> {
  const state = stateOf(container, inputs);
  const { isCurrent, context } = beginFill(state, inputs);
  state.filled = undefined;
  arriving.render.done.then(
    (result) => {
      if (isCurrent()) state.filled = filledWith(result.html, inputs);
    },
    () => {},
  );
  return runFill(container, state, isCurrent, async () => {
    const keep = arriving.keepPlace;
    const target = keep ? document.createElement('div') : container;
    if (!keep && !(await emptyInSlices(container, isCurrent))) return;
    const prepare = (html: string) => prepareArticle(html, context);
    if (!(await insertInSlices(target, arriving.render, { prepare, isCurrent }))) return;
    if (keep) {
      const swapped = await swapKeepingPlace(
        container,
        target,
        keep.anchorId,
        keep.restore,
        isCurrent,
      );
      if (!swapped) return;
    }
    await enrichDocument(container, inputs.documentPath, context);
  });
}
