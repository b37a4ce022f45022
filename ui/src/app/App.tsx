import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { callHost, hostErrorText, INSIDE_SHELL, type MarkdownFile } from '../host';
import { detectLanguage, setLanguage as publishLanguage, translate, type Language } from '../i18n';
import type { ProgressiveRender } from '../render/offThread';
import { afterNextFrame } from '../article/afterNextFrame';
import { matchingLines, searchableText } from '../article/search';
import type { RenderResult } from '../render/types';
import { applyComeback, type Comeback } from './comeback';
import { countWords } from './countWords';
import { DocumentView, type DocumentViewProps } from './DocumentView';
import { documentPathOf, shownViewMode } from './documentLifecycle';
import { FONT_SCALE_RESET, fontScaleDown, fontScaleUp } from './fontScale';
import { followLocalLink } from './folder/followLink';
import { arrive, type Arrival } from './history/arrival';
import { useDocumentHistory } from './history/useDocumentHistory';
import { HomeScreen } from './HomeScreen';
import { loadRendering } from './lazyModules';
import { PasteScreen } from './PasteScreen';
import { printShown, shownPanes } from './printShown';
import { noteReaderPlace, restoreReaderPlace } from './readerPlace';
import { withoutRecent, withRecent } from './recentFiles';
import { chooseScreen } from './screen';
import { openedStatus, openFailedStatus, renderedStatus } from './statusTexts';
import {
  FONT_SCALE_KEY,
  initialFontScale,
  initialRecent,
  initialTheme,
  RECENT_KEY,
  THEME_KEY,
  writeStored,
  type Theme,
} from './storage';
import { useDrops } from './useDrops';
import { subscribeHost } from './hostSubscription';
import { useHostEvents } from './useHostEvents';
import { useKeyboard } from './useKeyboard';
import { usePendingOpen } from './usePendingOpen';
import { switchTheme } from './switchTheme';
import { FILLED_MARK, RELOAD_MARK } from './timelineMarks';
import { useScrollSpy } from './useScrollSpy';
import { useLifecycle } from './useLifecycle';
import { useRestoreAfterCrash } from './useRestoreAfterCrash';
import { rereadFailedStatus } from './rereadStatus';
import type { ViewMode } from './viewMode';
import { warmUpRendering, WARM_UP_DELAY_MS } from './warmUp';
import { windowTitle } from './windowTitle';

declare global {
  interface Window {
    /** Shows a text rendered without a file or the paste screen (used by tests). */
    __skvoTestImport?: (text: string) => void;
  }
}

// The worker's messages are handled a few at a time with a frame painted in between. A
// hidden window paints none, and its document must still arrive; the wait for a frame ends
// after a second then, longer than the slowest frame of a shown window.
const betweenWorkerMessages = () => afterNextFrame({ evenWhenHidden: true, hiddenWaitMs: 1000 });

export function App() {
  const [theme, setTheme] = useState<Theme>(initialTheme);
  const [searchQuery, setSearchQuery] = useState('');
  const [allowRemoteImages, setAllowRemoteImages] = useState(false);
  const [frontMatterOpen, setFrontMatterOpen] = useState(false);
  const [language, setLanguage] = useState<Language>(detectLanguage);
  const [recentFiles, setRecentFiles] = useState<string[]>(initialRecent);
  const [activeHeadingId, setActiveHeadingId] = useState<string | null>(null);
  const [fontScale, setFontScale] = useState(initialFontScale);
  const { state, dispatch, current } = useLifecycle(() => translate(language, 'ready'));
  const { openFile, pastedText, shown } = state;

  const documentPath = documentPathOf(state);
  const sourceText = openFile?.content ?? pastedText ?? '';
  const searchable = useMemo(() => openFile && searchableText(openFile.content), [openFile]);
  const sourceHits = useMemo(
    () => matchingLines(searchQuery, searchable),
    [searchQuery, searchable],
  );

  // Completions of host calls read these rather than a stale closure.
  const recentRef = useRef(recentFiles);
  const languageRef = useRef(language);
  useEffect(() => {
    languageRef.current = language;
  });
  // Only to stop a render nobody will see; its answer would be dropped anyway.
  const activeRender = useRef<ProgressiveRender | null>(null);
  // The document view as last shown, and, after Close, that view kept while its article goes.
  // The kept view sits in a box that is emptied when it goes: React holds on to the state of
  // the render before the last, which on an idle home screen would otherwise keep the closed
  // document's text and render result for good.
  const documentView = useRef<DocumentViewProps | null>(null);
  const [leaving, setLeavingBox] = useState<{ view: DocumentViewProps | null } | null>(null);
  const setLeaving = useCallback((view: DocumentViewProps | null) => {
    setLeavingBox((box) => {
      if (box) box.view = null;
      return view && { view };
    });
  }, []);
  const endLeave = useCallback(() => setLeaving(null), [setLeaving]);
  const [, setReleaseTurn] = useState(0);

  /** Renders the content of `generation`; the answer counts only while it is still current. */
  const renderText = useCallback(
    async (text: string, generation: number, path: string) => {
      const started = performance.now();
      let rendering: Awaited<ReturnType<typeof loadRendering>>;
      try {
        rendering = await loadRendering();
      } catch (error) {
        console.error('[SKVO] render failed:', error);
        return;
      }
      const { renderDocument, unrenderedResult, RenderCancelled } = rendering;
      if (current().generation !== generation) return;
      activeRender.current?.cancel();
      const render = renderDocument(text, betweenWorkerMessages);
      activeRender.current = render;
      dispatch({ type: 'renderStarted', generation, path, render });
      let result: RenderResult;
      try {
        result = await render.done;
      } catch (error) {
        if (error instanceof RenderCancelled || current().generation !== generation) return;
        // Past the time budget, or a document the renderer cannot take: its source is shown
        // with an error saying so, rather than nothing or a frozen window.
        console.error('[SKVO] render failed:', error);
        dispatch({ type: 'renderFailed', generation, path, result: unrenderedResult(error) });
        return;
      }
      const status = renderedStatus(performance.now() - started, countWords(text));
      dispatch({ type: 'rendered', generation, path, result, status });
    },
    [current, dispatch],
  );

  // Where a document opened by a link or by Back and Forward puts the reader once filled.
  const arrival = useRef<{ generation: number; arrival: Arrival } | null>(null);

  /** Opens a document in this window; answers whether it could be read. */
  const openPath = useCallback(
    async (path: string, arrivingAt?: Arrival, comeback?: Comeback): Promise<boolean> => {
      let generation: number | undefined;
      try {
        const file = await callHost('read_markdown', { path });
        const recent = withRecent(recentRef.current, path);
        recentRef.current = recent;
        dispatch({ type: 'opened', file });
        setLeaving(null);
        generation = current().generation;
        arrival.current = arrivingAt ? { generation, arrival: arrivingAt } : null;
        setRecentFiles(recent);
        writeStored(RECENT_KEY, JSON.stringify(recent));
        if (!comeback || !applyComeback(dispatch, generation, file.path, comeback)) {
          void renderText(file.content, generation, file.path);
        }
        await callHost('watch_file', { path });
        console.info('[SKVO] File opened:', file.name);
        dispatch({ type: 'watched', generation, status: openedStatus(file) });
      } catch (error) {
        dispatch({ type: 'openFailed', generation, status: openFailedStatus(error) });
      }
      return generation !== undefined;
    },
    [current, dispatch, renderText, setLeaving],
  );

  const currentPath = useCallback(() => current().openFile?.path ?? null, [current]);
  const navigation = useDocumentHistory(openPath, currentPath);
  const { forget: forgetHistory, followTo } = navigation;

  // Any open but a link's (dialog, drop, recent list, command line, a second start) starts a
  // new history, as a browser does after an address is typed.
  const openDocument = useCallback(
    async (path: string, comeback?: Comeback) => {
      if (await openPath(path, undefined, comeback)) forgetHistory();
    },
    [openPath, forgetHistory],
  );

  const openLinked = useCallback(
    (path: string, fragment: string) => {
      if (path === currentPath()) arrive({ fragment });
      else followTo(path, fragment);
    },
    [currentPath, followTo],
  );
  const followLink = useCallback(
    (href: string) => {
      const path = currentPath();
      if (path === null) return;
      void followLocalLink(href, path, {
        language: languageRef.current,
        openLinked,
        setStatus: (status) => dispatch({ type: 'setStatus', status }),
      });
    },
    [currentPath, dispatch, openLinked],
  );
  const openFromFiles = useCallback(
    (path: string) => {
      if (path !== currentPath()) followTo(path, '');
    },
    [currentPath, followTo],
  );

  const removeRecent = useCallback((path: string) => {
    const recent = withoutRecent(recentRef.current, path);
    recentRef.current = recent;
    setRecentFiles(recent);
    writeStored(RECENT_KEY, JSON.stringify(recent));
  }, []);

  const close = useCallback(() => {
    forgetHistory();
    activeRender.current?.cancel();
    activeRender.current = null;
    const article = document.getElementById('vq-content');
    const kept = article?.hasChildNodes() ? documentView.current : null;
    setLeaving(kept);
    dispatch({ type: 'closed' });
    // React keeps the state of the render before the last until the next render; the end of
    // the kept view's leave brings that render, and without a kept view one more render after
    // Close lets go of the closed document, which an idle home screen would hold for good.
    if (!kept) requestAnimationFrame(() => setReleaseTurn((turn) => turn + 1));
    // Nothing of the closed document stays held in the worker's heap; the search's prepared
    // text goes with the open file.
    loadRendering().then(
      ({ releaseIdleWorker }) => releaseIdleWorker(),
      () => {},
    );
  }, [dispatch, setLeaving, forgetHistory]);

  const showPasted = useCallback(
    (text: string, comeback?: Comeback) => {
      forgetHistory();
      dispatch({ type: 'pasteRendering', text });
      setLeaving(null);
      const now = current();
      const path = documentPathOf(now);
      if (comeback && applyComeback(dispatch, now.generation, path, comeback)) return;
      void renderText(text, now.generation, path);
    },
    [current, dispatch, renderText, setLeaving, forgetHistory],
  );

  const reload = useCallback(
    async (path: string) => {
      const before = current();
      if (before.openFile?.path !== path) return;
      performance.mark(RELOAD_MARK);
      const place = noteReaderPlace();
      const status = () => translate(languageRef.current, 'extRefresh');
      let record: MarkdownFile;
      try {
        record = await callHost('read_markdown', { path });
      } catch (error) {
        // The document on screen stays as it is, and the status says it is no longer current.
        const failed = rereadFailedStatus(languageRef.current, error);
        dispatch({ type: 'rereadFailed', generation: before.generation, status: failed });
        return;
      }
      dispatch({
        type: 'reread',
        generation: before.generation,
        file: record,
        place,
        view: shownViewMode(before),
        status: status(),
      });
      const generation = current().generation;
      if (generation === before.generation) return;
      void renderText(record.content, generation, record.path);
      requestAnimationFrame(() => {
        if (current().place?.generation === generation) restoreReaderPlace(place);
      });
    },
    [current, dispatch, renderText],
  );

  // Enrichment changes heights (diagrams, images), so the place is restored once more when the
  // re-read document is fully filled; only the fill of that re-read's render may use it.
  const onArticleFilled = useCallback(
    (generation: number) => {
      performance.mark(FILLED_MARK);
      if (arrival.current?.generation === generation) {
        const { arrival: arrivingAt } = arrival.current;
        arrival.current = null;
        arrive(arrivingAt);
      }
      const pending = current().place;
      if (pending?.generation !== generation) return;
      dispatch({ type: 'placeRestored', generation });
      restoreReaderPlace(pending.place);
    },
    [current, dispatch],
  );

  const setLightboxSrc = useCallback(
    (src: string | null) => dispatch({ type: 'setLightbox', src }),
    [dispatch],
  );
  const setReadingProgress = useCallback(
    (progress: number) => dispatch({ type: 'setReadingProgress', progress }),
    [dispatch],
  );
  const setStatusText = useCallback(
    (status: string) => dispatch({ type: 'setStatus', status }),
    [dispatch],
  );
  const setViewMode = useCallback(
    (mode: ViewMode) => dispatch({ type: 'setViewMode', mode }),
    [dispatch],
  );
  const toggleTheme = useCallback(() => setTheme((t) => (t === 'dark' ? 'light' : 'dark')), []);
  const fontUp = useCallback(() => setFontScale(fontScaleUp), []);
  const fontDown = useCallback(() => setFontScale(fontScaleDown), []);

  // Start-up order: theme and language, rendering, test hook, font scale, title, listeners,
  // host subscriptions. Each also runs again whenever what it reads changes.
  // Before the first paint, so that the page never flashes in the other theme.
  useLayoutEffect(() => {
    switchTheme(document.documentElement, theme);
    writeStored(THEME_KEY, theme);
  }, [theme]);
  useEffect(() => publishLanguage(language), [language]);
  // Once after start, while no document has been asked for.
  useEffect(() => {
    const timer = setTimeout(
      () => void warmUpRendering(() => current().generation === 0, languageRef.current),
      WARM_UP_DELAY_MS,
    );
    return () => clearTimeout(timer);
  }, [current]);

  useEffect(() => {
    window.__skvoTestImport = showPasted;
  }, [showPasted]);

  useEffect(() => writeStored(FONT_SCALE_KEY, String(fontScale)), [fontScale]);

  useEffect(() => {
    const title = windowTitle(openFile);
    document.title = title;
    if (INSIDE_SHELL) callHost('window_set_title', { title }).catch(() => {});
  }, [openFile]);

  // One print at a time; a second request while one waits or its dialog is open does nothing.
  const printing = useRef(false);
  const print = useCallback(() => {
    const panes = shownPanes();
    if (printing.current || panes.length === 0) return;
    printing.current = true;
    const { generation } = current();
    void printShown({
      panes,
      stillShown: () => current().generation === generation,
      // Outside the desktop window the browser's own print dialog stands in.
      print: INSIDE_SHELL
        ? () => callHost('window_print', {})
        : () => {
            window.print();
            return Promise.resolve('printed' as const);
          },
    })
      .then(
        (end) => {
          if (end === 'abandoned') setStatusText(translate(languageRef.current, 'printAbandoned'));
        },
        (error: unknown) => setStatusText(hostErrorText(error)),
      )
      .finally(() => {
        printing.current = false;
      });
  }, [current, setStatusText]);
  useEffect(() => {
    if (!INSIDE_SHELL) return;
    return subscribeHost('print-request', () => print());
  }, [print]);
  // The host's menu entry speaks the reader's language.
  useEffect(() => {
    if (!INSIDE_SHELL) return;
    callHost('menu_set_text', { item: 'print', text: translate(language, 'printMenu') }).catch(
      () => {},
    );
  }, [language]);

  useScrollSpy(setReadingProgress, setActiveHeadingId);
  useKeyboard({
    lightboxOpen: state.lightboxSrc !== null,
    closeLightbox: () => setLightboxSrc(null),
    fontUp,
    fontDown,
    fontReset: () => setFontScale(FONT_SCALE_RESET),
    toggleTheme,
    nextView: () => dispatch({ type: 'nextViewMode' }),
    close: () => {
      if (openFile || pastedText !== null) close();
    },
    print,
  });
  useHostEvents(openFile, reload, openDocument);
  usePendingOpen(openDocument);
  useDrops(openDocument);
  useRestoreAfterCrash({
    state,
    current,
    dispatch,
    openDocument,
    showPasted,
    language,
    activeHeadingId,
  });

  const screen = chooseScreen({
    openFile,
    pastedText,
    renderResult: shown?.result ?? null,
    rendering: state.renderPending || state.arriving !== null,
  });
  const view: DocumentViewProps | null =
    screen === 'document'
      ? {
          document: {
            generation: state.generation,
            openFile,
            shown,
            arriving: state.arriving,
            renderPending: state.renderPending,
            sourceText,
            documentPath,
            viewMode: shownViewMode(state),
            statusText: state.statusText,
            readingProgress: state.readingProgress,
            activeHeadingId,
            lightboxSrc: state.lightboxSrc,
          },
          settings: { theme, language, fontScale, allowRemoteImages, frontMatterOpen },
          search: { query: searchQuery, hits: sourceHits },
          actions: {
            setViewMode,
            toggleTheme,
            setLanguage,
            fontUp,
            fontDown,
            setSearchQuery,
            setAllowRemoteImages,
            toggleFrontMatter: () => setFrontMatterOpen((open) => !open),
            setStatusText,
            setLightboxSrc,
            onArticleFilled,
            close,
          },
          folder: { navigation, followLocalLink: followLink, openFromFiles },
        }
      : null;
  useEffect(() => {
    documentView.current = view;
  });

  // A closed document's view stays under the next screen, with the inputs it last had, until
  // its article is empty; the same slot keeps it mounted when another document comes first.
  return (
    <>
      {/* eslint-disable-next-line react-hooks/refs -- the view goes into the ref after render and is read back only by Close */}
      {view !== null ? (
        <DocumentView key="document" {...view} />
      ) : (
        leaving?.view && <DocumentView key="document" {...leaving.view} onLeft={endLeave} />
      )}
      {screen === 'home' && (
        <HomeScreen
          key="home"
          language={language}
          recentFiles={recentFiles}
          openDocument={openDocument}
          removeRecent={removeRecent}
          startPaste={() => dispatch({ type: 'setPastedText', text: '' })}
          failure={state.openFailure}
        />
      )}
      {screen === 'paste' && (
        <PasteScreen
          key="paste"
          text={pastedText ?? ''}
          onChange={(text) => dispatch({ type: 'setPastedText', text })}
          onPreview={() => showPasted(pastedText ?? '')}
          onCancel={() => dispatch({ type: 'setPastedText', text: null })}
        />
      )}
    </>
  );
}
