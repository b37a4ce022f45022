// Fills the article element with rendered HTML, brings it to life and keeps the search
// highlighting current. A change of what the content depends on fills and enriches afresh;
// a change of the query alone only re-highlights in place, once per frame, because
// rebuilding a long article per keystroke would redraw its diagrams and re-read its images
// for nothing.
import type { Language } from '../i18n';
import { enrichDocument, prepareArticle, type EnrichContext } from './enrich';
import { highlightMatches } from './search';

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

interface PendingFrame {
  cancel: () => void;
  done: Promise<void>;
}

interface ArticleState {
  /** Moves on with every full fill; a run of an older fill stops when it sees the change. */
  generation: number;
  filled?: ContentInputs;
  /** The latest query as typed. */
  query: string;
  /** The trimmed query the article's hits show, once highlighted. */
  highlighted?: string;
  /** The current fill's enrichment while it runs; it highlights the latest query at its end. */
  running?: Promise<void>;
  frame?: PendingFrame;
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

function applyQuery(container: HTMLElement, state: ArticleState): void {
  const query = state.query.trim();
  if (query === state.highlighted) return;
  highlightMatches(container, query);
  state.highlighted = query;
}

function nextFrame(run: () => void): () => void {
  if (typeof requestAnimationFrame === 'function') {
    const id = requestAnimationFrame(run);
    return () => cancelAnimationFrame(id);
  }
  const id = setTimeout(run, 0);
  return () => clearTimeout(id);
}

/** Re-highlights on the next frame; every query change before it shares that one update. */
function highlightSoon(container: HTMLElement, state: ArticleState): Promise<void> {
  if (state.frame) return state.frame.done;
  let finish!: () => void;
  const done = new Promise<void>((resolve) => (finish = resolve));
  const cancel = nextFrame(() => {
    state.frame = undefined;
    applyQuery(container, state);
    finish();
  });
  state.frame = {
    done,
    cancel: () => {
      cancel();
      state.frame = undefined;
      finish();
    },
  };
  return done;
}

function fillAfresh(container: HTMLElement, state: ArticleState, inputs: ArticleInputs) {
  const generation = ++state.generation;
  state.frame?.cancel();
  state.filled = {
    html: inputs.html,
    documentPath: inputs.documentPath,
    theme: inputs.theme,
    language: inputs.language,
    allowRemoteImages: inputs.allowRemoteImages,
  };
  state.highlighted = undefined;
  const isCurrent = () => state.generation === generation;
  const context: EnrichContext = {
    theme: inputs.theme,
    language: inputs.language,
    allowRemoteImages: inputs.allowRemoteImages,
    openLightbox: (src) => state.openLightbox(src),
    isCurrent,
  };
  container.replaceChildren(prepareArticle(inputs.html, context));
  const run = (async () => {
    try {
      await enrichDocument(container, inputs.documentPath, context);
    } finally {
      if (isCurrent()) {
        state.running = undefined;
        applyQuery(container, state);
      }
    }
  })();
  state.running = run;
  return run;
}

/**
 * Brings `container` up to date with `inputs`; resolves when its content is enriched and
 * highlighted for the latest query.
 */
export function fillArticle(container: HTMLElement, inputs: ArticleInputs): Promise<void> {
  let state = states.get(container);
  if (!state) {
    state = { generation: 0, query: '', openLightbox: inputs.openLightbox };
    states.set(container, state);
  }
  state.query = inputs.query;
  state.openLightbox = inputs.openLightbox;
  // Content emptied by someone else (the element reused after another view) is filled again.
  const emptied = container.childNodes.length === 0 && inputs.html !== '';
  if (!sameContent(state.filled, inputs) || emptied) return fillAfresh(container, state, inputs);
  if (state.running) return state.running;
  if (state.query.trim() === state.highlighted && !state.frame) return Promise.resolve();
  return highlightSoon(container, state);
}
