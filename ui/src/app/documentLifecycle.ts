// The life of the document in the viewer: opened, rendered, re-read, closed. Reads, renders,
// re-reads and the reader's saved place all complete asynchronously and in any order, so each
// carries the generation it was started for; every new content (an open, a re-read, a paste,
// Close) starts a new generation, and an answer for an older one finds nothing to change.
import type { MarkdownFile } from '../host';
import type { ProgressiveRender } from '../render/offThread';
import type { RenderResult } from '../render/types';
import type { ReaderPlace } from './readerPlace';
import { nextViewMode, type ViewMode } from './viewMode';

/** A render result on screen, with the document it was rendered from. */
export interface ShownDocument {
  generation: number;
  /** The document's path, or empty text for pasted Markdown; its images resolve beside it. */
  path: string;
  result: RenderResult;
  /** The renderer gave up: the result only says why, and the source stands in. */
  unrendered: boolean;
}

/** A render whose blocks go into the article as they arrive. */
export interface ArrivingRender {
  generation: number;
  path: string;
  render: ProgressiveRender;
  /** On a re-read: the place the old article keeps until the new one is complete. */
  keepPlace: ReaderPlace | null;
}

export interface Lifecycle {
  generation: number;
  openFile: MarkdownFile | null;
  pastedText: string | null;
  /**
   * What the article and the sidebar show. A re-read keeps the previous result until its own
   * render is done; another document clears it at once, so nothing of the previous one is
   * shown beside the new one's title.
   */
  shown: ShownDocument | null;
  arriving: ArrivingRender | null;
  /** A render of new content was asked for and has not answered: the view waits for it. */
  renderPending: boolean;
  /** The place noted by a re-read, for that re-read's render only. */
  place: { generation: number; place: ReaderPlace } | null;
  /** The view the reader chose. */
  viewMode: ViewMode;
  /** The source stands in for a document that could not be rendered; the choice stays. */
  sourceFallback: boolean;
  statusText: string;
  /** The last failed open, shown on the home screen. */
  openFailure: string | null;
  lightboxSrc: string | null;
  readingProgress: number;
}

export type LifecycleAction =
  | { type: 'opened'; file: MarkdownFile }
  | { type: 'watched'; generation: number; status: string }
  | { type: 'openFailed'; status: string; generation?: number }
  | {
      type: 'reread';
      generation: number;
      file: MarkdownFile;
      /** The reader's place when the file changed, and the view it was noted in. */
      place: ReaderPlace;
      view: ViewMode;
      status: string;
    }
  | { type: 'rereadFailed'; generation: number; status: string }
  | { type: 'pasteRendering'; text: string }
  | { type: 'renderStarted'; generation: number; path: string; render: ProgressiveRender }
  | { type: 'rendered'; generation: number; path: string; result: RenderResult; status: string }
  | { type: 'renderFailed'; generation: number; path: string; result: RenderResult }
  | { type: 'placeRestored'; generation: number }
  /** A place to bring back once the content of `generation` is in the article. */
  | { type: 'placeToRestore'; generation: number; place: ReaderPlace }
  | { type: 'closed' }
  | { type: 'setViewMode'; mode: ViewMode }
  | { type: 'nextViewMode' }
  | { type: 'setPastedText'; text: string | null }
  | { type: 'setStatus'; status: string }
  | { type: 'setLightbox'; src: string | null }
  | { type: 'setReadingProgress'; progress: number };

export function initialLifecycle(statusText: string): Lifecycle {
  return {
    generation: 0,
    openFile: null,
    pastedText: null,
    shown: null,
    arriving: null,
    renderPending: false,
    place: null,
    viewMode: 'rendered',
    sourceFallback: false,
    statusText,
    openFailure: null,
    lightboxSrc: null,
    readingProgress: 0,
  };
}

/** The view on screen: the reader's, unless the source stands in for an unrendered document. */
export function shownViewMode(state: Lifecycle): ViewMode {
  return state.sourceFallback ? 'source' : state.viewMode;
}

/** The path the current generation's content belongs to. */
export function documentPathOf(state: Lifecycle): string {
  return state.openFile?.path ?? '';
}

/** Nothing of the previous content: the article, sidebar, picture and progress start afresh. */
function freshContent(state: Lifecycle): Lifecycle {
  return {
    ...state,
    generation: state.generation + 1,
    shown: null,
    arriving: null,
    renderPending: false,
    place: null,
    sourceFallback: false,
    lightboxSrc: null,
    readingProgress: 0,
  };
}

export function lifecycleReducer(state: Lifecycle, action: LifecycleAction): Lifecycle {
  switch (action.type) {
    case 'opened':
      return {
        ...freshContent(state),
        openFile: action.file,
        pastedText: null,
        renderPending: true,
        openFailure: null,
      };
    case 'watched':
      // The host may answer the watch after the render is done; the render's status is the
      // later news then, and stays.
      if (action.generation !== state.generation) return state;
      if (state.shown?.generation === action.generation && !state.shown.unrendered) return state;
      return { ...state, statusText: action.status };
    case 'openFailed':
      if (action.generation !== undefined && action.generation !== state.generation) return state;
      return { ...state, statusText: action.status, openFailure: action.status };
    case 'reread':
      if (action.generation !== state.generation) return state;
      return {
        ...state,
        generation: state.generation + 1,
        openFile: action.file,
        arriving: null,
        // A place noted in another view than the one now shown means nothing here.
        place:
          action.view === shownViewMode(state)
            ? { generation: state.generation + 1, place: action.place }
            : null,
        statusText: action.status,
      };
    case 'rereadFailed':
      return action.generation === state.generation
        ? { ...state, statusText: action.status }
        : state;
    case 'pasteRendering':
      return { ...freshContent(state), pastedText: action.text, renderPending: true };
    case 'renderStarted': {
      if (action.generation !== state.generation) return state;
      // The old article keeps the reader's place only while it is the same document rendered.
      const keepPlace =
        state.place?.generation === action.generation &&
        state.shown !== null &&
        !state.shown.unrendered &&
        shownViewMode(state) !== 'source'
          ? state.place.place
          : null;
      return {
        ...state,
        arriving: {
          generation: action.generation,
          path: action.path,
          render: action.render,
          keepPlace,
        },
      };
    }
    case 'rendered':
      if (action.generation !== state.generation) return state;
      return {
        ...state,
        shown: {
          generation: action.generation,
          path: action.path,
          result: action.result,
          unrendered: false,
        },
        arriving: null,
        renderPending: false,
        sourceFallback: false,
        statusText: action.status,
      };
    case 'renderFailed':
      if (action.generation !== state.generation) return state;
      return {
        ...state,
        shown: {
          generation: action.generation,
          path: action.path,
          result: action.result,
          unrendered: true,
        },
        arriving: null,
        renderPending: false,
        sourceFallback: true,
      };
    case 'placeRestored':
      return state.place?.generation === action.generation ? { ...state, place: null } : state;
    case 'placeToRestore':
      return action.generation === state.generation
        ? { ...state, place: { generation: action.generation, place: action.place } }
        : state;
    case 'closed':
      return { ...freshContent(state), openFile: null, pastedText: null, openFailure: null };
    case 'setViewMode':
      // A choice of view is the reader's own: it ends the stand-in and a pending restore.
      return { ...state, viewMode: action.mode, sourceFallback: false, place: null };
    case 'nextViewMode':
      return {
        ...state,
        viewMode: nextViewMode(shownViewMode(state)),
        sourceFallback: false,
        place: null,
      };
    case 'setPastedText':
      return { ...state, pastedText: action.text };
    case 'setStatus':
      return { ...state, statusText: action.status };
    case 'setLightbox':
      return { ...state, lightboxSrc: action.src };
    case 'setReadingProgress':
      // Every scroll event reports; only a change is worth a new screen.
      return action.progress === state.readingProgress
        ? state
        : { ...state, readingProgress: action.progress };
  }
}
