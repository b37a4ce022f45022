import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { MarkdownFile } from '../host';
import { detectLanguage, setLanguage as publishLanguage, translate, type Language } from '../i18n';
import type { ArrivingDocument } from '../render/liveArticle';
import { matchingLines } from '../render/search';
import type { Diagnostic, RenderResult } from '../render/types';
import { callHost, INSIDE_SHELL } from './callHost';
import { countWords } from './countWords';
import { DocumentView } from './DocumentView';
import { FONT_SCALE_RESET, fontScaleDown, fontScaleUp } from './fontScale';
import { HomeScreen } from './HomeScreen';
import { loadRendering } from './lazyModules';
import { PasteScreen } from './PasteScreen';
import { noteReaderPlace, restoreReaderPlace, type ReaderPlace } from './readerPlace';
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
import { useHostEvents } from './useHostEvents';
import { useKeyboard } from './useKeyboard';
import { usePendingOpen } from './usePendingOpen';
import { FILLED_MARK, RELOAD_MARK } from './timelineMarks';
import { useScrollSpy } from './useScrollSpy';
import { nextViewMode, type ViewMode } from './viewMode';
import { windowTitle } from './windowTitle';

declare global {
  interface Window {
    /** Shows a text rendered without a file or the paste screen (used by tests). */
    __skvoTestImport?: (text: string) => void;
  }
}

/** A reload waits for the render of the re-read text before it puts the reader back. */
interface PendingRestore {
  place: ReaderPlace;
  shownResult: RenderResult | null;
}

export function App() {
  const [openFile, setOpenFile] = useState<MarkdownFile | null>(null);
  const [renderResult, setRenderResult] = useState<RenderResult | null>(null);
  const [viewMode, setViewMode] = useState<ViewMode>('rendered');
  const [theme, setTheme] = useState<Theme>(initialTheme);
  const [searchQuery, setSearchQuery] = useState('');
  const [allowRemoteImages, setAllowRemoteImages] = useState(false);
  const [frontMatterOpen, setFrontMatterOpen] = useState(false);
  const [diagnostics, setDiagnostics] = useState<Diagnostic[]>([]);
  const [language, setLanguage] = useState<Language>(detectLanguage);
  const [statusText, setStatusText] = useState(() => translate(language, 'ready'));
  const [pastedText, setPastedText] = useState<string | null>(null);
  const [recentFiles, setRecentFiles] = useState<string[]>(initialRecent);
  const [lightboxSrc, setLightboxSrc] = useState<string | null>(null);
  const [readingProgress, setReadingProgress] = useState(0);
  const [activeHeadingId, setActiveHeadingId] = useState<string | null>(null);
  const [fontScale, setFontScale] = useState(initialFontScale);

  const documentPath = openFile?.path ?? '';
  const sourceText = openFile?.content ?? pastedText ?? '';
  const sourceHits = useMemo(
    () => (openFile ? matchingLines(searchQuery, openFile.content) : []),
    [searchQuery, openFile],
  );

  // Completions of host calls and renders read these rather than a stale closure.
  const recentRef = useRef(recentFiles);
  const languageRef = useRef(language);
  const renderResultRef = useRef(renderResult);
  useEffect(() => {
    languageRef.current = language;
    renderResultRef.current = renderResult;
  });
  const renderSeq = useRef(0);
  const pendingRestore = useRef<PendingRestore | null>(null);
  // The document being rendered, shown as its blocks arrive.
  const [arriving, setArriving] = useState<ArrivingDocument | null>(null);
  const arrivingRef = useRef<ArrivingDocument | null>(null);
  // Set while the source view stands in for a document that could not be rendered.
  const showingUnrendered = useRef(false);

  const renderText = useCallback(async (text: string) => {
    const seq = ++renderSeq.current;
    const started = performance.now();
    let result: RenderResult;
    let rendering: Awaited<ReturnType<typeof loadRendering>>;
    try {
      rendering = await loadRendering();
    } catch (error) {
      console.error('[SKVO] render failed:', error);
      return;
    }
    const { renderDocument, unrenderedResult, RenderCancelled } = rendering;
    if (seq !== renderSeq.current) return;
    arrivingRef.current?.render.cancel();
    const render = renderDocument(text);
    // A reload keeps the old article until the new one is complete, then the reader's place.
    const restore = pendingRestore.current;
    const next: ArrivingDocument = {
      render,
      keepPlace:
        restore && renderResultRef.current && !showingUnrendered.current
          ? { anchorId: restore.place.anchorId, restore: () => restoreReaderPlace(restore.place) }
          : undefined,
    };
    arrivingRef.current = next;
    setArriving(next);
    // The next document after one shown as source is shown rendered again.
    if (showingUnrendered.current) {
      showingUnrendered.current = false;
      setViewMode('rendered');
    }
    try {
      result = await render.done;
    } catch (error) {
      if (seq !== renderSeq.current || error instanceof RenderCancelled) return;
      // Past the time budget, or a document the renderer cannot take: its source is shown
      // with an error saying so, rather than nothing or a frozen window.
      console.error('[SKVO] render failed:', error);
      const unrendered = unrenderedResult(error);
      arrivingRef.current = null;
      setArriving(null);
      setRenderResult(unrendered);
      setDiagnostics(unrendered.diagnostics);
      setViewMode('source');
      showingUnrendered.current = true;
      return;
    }
    // A newer render, or Close, has overtaken this one.
    if (seq !== renderSeq.current) return;
    arrivingRef.current = null;
    setArriving(null);
    setRenderResult(result);
    setDiagnostics(result.diagnostics);
    setStatusText(renderedStatus(performance.now() - started, countWords(text)));
  }, []);

  const openDocument = useCallback(async (path: string) => {
    try {
      const file = await callHost('read_markdown', { path });
      const recent = withRecent(recentRef.current, path);
      recentRef.current = recent;
      setOpenFile(file);
      setPastedText(null);
      setRecentFiles(recent);
      writeStored(RECENT_KEY, JSON.stringify(recent));
      await callHost('watch_file', { path });
      console.info('[SKVO] File opened:', file.name);
      setStatusText(openedStatus(file));
    } catch (error) {
      setStatusText(openFailedStatus(error));
    }
  }, []);

  const removeRecent = useCallback((path: string) => {
    const recent = withoutRecent(recentRef.current, path);
    recentRef.current = recent;
    setRecentFiles(recent);
    writeStored(RECENT_KEY, JSON.stringify(recent));
  }, []);

  const close = useCallback(() => {
    renderSeq.current += 1;
    arrivingRef.current?.render.cancel();
    arrivingRef.current = null;
    setArriving(null);
    setOpenFile(null);
    setPastedText(null);
    setRenderResult(null);
  }, []);

  const reload = useCallback(async (path: string, current: MarkdownFile) => {
    performance.mark(RELOAD_MARK);
    const place = noteReaderPlace();
    let record = current;
    try {
      record = await callHost('read_markdown', { path });
    } catch {
      // The document on screen stays as it is.
    }
    if (record !== current)
      pendingRestore.current = { place, shownResult: renderResultRef.current };
    setOpenFile(record);
    setStatusText(translate(languageRef.current, 'extRefresh'));
    requestAnimationFrame(() => restoreReaderPlace(place));
  }, []);

  // Enrichment changes heights (diagrams, images), so the place is restored once more when the
  // re-read document is fully filled.
  const onArticleFilled = useCallback((result: RenderResult) => {
    performance.mark(FILLED_MARK);
    const pending = pendingRestore.current;
    if (!pending || result === pending.shownResult) return;
    pendingRestore.current = null;
    restoreReaderPlace(pending.place);
  }, []);

  const openLightbox = useCallback((src: string) => setLightboxSrc(src), []);
  const toggleTheme = useCallback(() => setTheme((t) => (t === 'dark' ? 'light' : 'dark')), []);
  const fontUp = useCallback(() => setFontScale(fontScaleUp), []);
  const fontDown = useCallback(() => setFontScale(fontScaleDown), []);

  // Start-up order: theme and language, rendering, test hook, font scale, title, listeners,
  // host subscriptions. Each also runs again whenever what it reads changes.
  // Before the first paint, so that the page never flashes in the other theme.
  useLayoutEffect(() => {
    document.documentElement.setAttribute('data-theme', theme);
    writeStored(THEME_KEY, theme);
  }, [theme]);
  useEffect(() => publishLanguage(language), [language]);

  useEffect(() => {
    if (openFile) void renderText(openFile.content);
  }, [openFile, renderText]);

  useEffect(() => {
    window.__skvoTestImport = (text: string) => {
      setPastedText(text);
      void renderText(text);
    };
  }, [renderText]);

  useEffect(() => writeStored(FONT_SCALE_KEY, String(fontScale)), [fontScale]);

  useEffect(() => {
    const title = windowTitle(openFile);
    document.title = title;
    if (INSIDE_SHELL) callHost('window_set_title', { title }).catch(() => {});
  }, [openFile]);

  useScrollSpy(setReadingProgress, setActiveHeadingId);
  useKeyboard({
    lightboxOpen: lightboxSrc !== null,
    closeLightbox: () => setLightboxSrc(null),
    fontUp,
    fontDown,
    fontReset: () => setFontScale(FONT_SCALE_RESET),
    toggleTheme,
    nextView: () => setViewMode(nextViewMode),
    close: () => {
      if (openFile || pastedText !== null) close();
    },
  });
  useHostEvents(openFile, reload, openDocument);
  usePendingOpen(openDocument);
  useDrops(openDocument);

  switch (chooseScreen({ openFile, pastedText, renderResult, rendering: arriving !== null })) {
    case 'home':
      return (
        <HomeScreen
          language={language}
          recentFiles={recentFiles}
          openDocument={openDocument}
          removeRecent={removeRecent}
          startPaste={() => setPastedText('')}
        />
      );
    case 'paste':
      return (
        <PasteScreen
          text={pastedText ?? ''}
          onChange={setPastedText}
          onPreview={() => void renderText(pastedText ?? '')}
          onCancel={() => setPastedText(null)}
        />
      );
    case 'document':
      return (
        <DocumentView
          openFile={openFile}
          renderResult={renderResult}
          arriving={arriving}
          sourceText={sourceText}
          documentPath={documentPath}
          viewMode={viewMode}
          setViewMode={setViewMode}
          theme={theme}
          toggleTheme={toggleTheme}
          language={language}
          setLanguage={setLanguage}
          fontScale={fontScale}
          fontUp={fontUp}
          fontDown={fontDown}
          searchQuery={searchQuery}
          setSearchQuery={setSearchQuery}
          sourceHits={sourceHits}
          allowRemoteImages={allowRemoteImages}
          setAllowRemoteImages={setAllowRemoteImages}
          frontMatterOpen={frontMatterOpen}
          toggleFrontMatter={() => setFrontMatterOpen((open) => !open)}
          diagnostics={diagnostics}
          statusText={statusText}
          setStatusText={setStatusText}
          readingProgress={readingProgress}
          activeHeadingId={activeHeadingId}
          lightboxSrc={lightboxSrc}
          setLightboxSrc={setLightboxSrc}
          openLightbox={openLightbox}
          onArticleFilled={onArticleFilled}
          close={close}
        />
      );
  }
}
