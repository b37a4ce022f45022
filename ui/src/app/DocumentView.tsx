import { useLayoutEffect, useRef } from 'react';
import type { ExportedDocument } from '../export';
import type { MarkdownFile } from '../host';
import type { Language } from '../i18n';
import { Article } from './Article';
import { BACK_TO_TOP_FROM, BackToTop } from './BackToTop';
import type { ArrivingRender, ShownDocument } from './documentLifecycle';
import { FilesSection } from './folder/FilesSection';
import { HistoryButtons } from './history/HistoryButtons';
import type { DocumentNavigation } from './history/useDocumentHistory';
import { Lightbox } from './Lightbox';
import { Sidebar } from './Sidebar';
import { SkipLink, useFocusOnArrival } from './SkipLink';
import { SourceView } from './SourceView';
import { StatusBar } from './StatusBar';
import type { Theme } from './storage';
import { TopBar } from './TopBar';
import { EXPORT_BUTTONS, useExports } from './useExports';
import { useMatchStepping } from './useMatchStepping';
import { useNarrowSidebar } from './useNarrowWindow';
import { useSplitScroll } from './useSplitScroll';
import type { ViewMode } from './viewMode';

const EXPORT_BY_KIND = new Map(EXPORT_BUTTONS.map((button) => [button.kind, button]));

/** The document on screen and what the reader does with it. */
export interface DocumentSlice {
  /** Which content is open: every open, re-read, paste or close gives a new one. */
  generation: number;
  openFile: MarkdownFile | null;
  /** The render result on screen, with the document it came from. */
  shown: ShownDocument | null;
  /** The render whose blocks are arriving. */
  arriving: ArrivingRender | null;
  /** New content waits for its render to start. */
  renderPending: boolean;
  sourceText: string;
  documentPath: string;
  /** The view on screen (the source stands in for a document that could not be rendered). */
  viewMode: ViewMode;
  statusText: string;
  readingProgress: number;
  activeHeadingId: string | null;
  lightboxSrc: string | null;
}

export interface SettingsSlice {
  theme: Theme;
  language: Language;
  fontScale: number;
  allowRemoteImages: boolean;
  frontMatterOpen: boolean;
}

export interface SearchSlice {
  query: string;
  /** Source lines holding the query. */
  hits: readonly number[];
}

export interface ViewerActions {
  setViewMode: (mode: ViewMode) => void;
  toggleTheme: () => void;
  setLanguage: (language: Language) => void;
  fontUp: () => void;
  fontDown: () => void;
  setSearchQuery: (query: string) => void;
  setAllowRemoteImages: (allow: boolean) => void;
  toggleFrontMatter: () => void;
  setStatusText: (text: string) => void;
  setLightboxSrc: (src: string | null) => void;
  /** Called when a fill of the content of `generation` has finished its enrichment. */
  onArticleFilled: (generation: number) => void;
  close: () => void;
}

/** Following the document's links through its folder, and back again. */
export interface FolderSlice {
  navigation: DocumentNavigation;
  /** A relative link of the open document, clicked by the reader. */
  followLocalLink: (href: string) => void;
  /** A file chosen in the Files list. */
  openFromFiles: (path: string) => void;
}

export interface DocumentViewProps {
  document: DocumentSlice;
  settings: SettingsSlice;
  search: SearchSlice;
  actions: ViewerActions;
  folder?: FolderSlice;
  /**
   * Set once the reader closed the document: the view stays, hidden under the screen that
   * follows, until its article is empty, and then calls this.
   */
  onLeft?: () => void;
}

/** The open document's screen. */
export function DocumentView({
  document: doc,
  settings,
  search,
  actions,
  folder,
  onLeft,
}: DocumentViewProps) {
  const leaving = onLeft !== undefined;
  const { openFile, shown, viewMode } = doc;
  const { language } = settings;
  const renderResult = shown?.result ?? null;
  const diagnostics = renderResult?.diagnostics ?? [];
  const articleRef = useRef<HTMLElement>(null);
  const contentRef = useRef<HTMLElement>(null);
  const viewRef = useRef<HTMLDivElement>(null);
  // Exports read the document again once the article is complete, which is after this render.
  const exportedDocument: ExportedDocument = {
    generation: doc.generation,
    fileName: openFile?.name ?? null,
    sourceText: doc.sourceText,
    renderResult: shown?.generation === doc.generation ? shown.result : null,
  };
  const exportedRef = useRef(exportedDocument);
  useLayoutEffect(() => {
    exportedRef.current = exportedDocument;
  });
  // The focus leaves the closed view with the reader; keys then go to the screen over it.
  useLayoutEffect(() => {
    const focused = document.activeElement;
    if (leaving && focused instanceof HTMLElement && viewRef.current?.contains(focused)) {
      focused.blur();
    }
  }, [leaving]);
  useFocusOnArrival(contentRef);
  const sidebar = useNarrowSidebar();
  const matches = useMatchStepping(search.query);
  useSplitScroll(viewMode, doc.sourceText);
  const exports = useExports(() => ({
    pressed: exportedRef.current,
    current: () => exportedRef.current,
    article: articleRef.current,
    language,
    setStatus: actions.setStatusText,
  }));

  return (
    <div
      className={leaving ? 'app leaving' : 'app'}
      ref={viewRef}
      aria-hidden={leaving || undefined}
    >
      {!leaving && <SkipLink language={language} target={contentRef} />}
      <TopBar
        language={language}
        openFile={openFile}
        readingProgress={doc.readingProgress}
        searchQuery={search.query}
        setSearchQuery={actions.setSearchQuery}
        hitCount={search.hits.length}
        matchPosition={matches.position}
        stepMatch={matches.step}
        viewMode={viewMode}
        setViewMode={actions.setViewMode}
        sidebar={sidebar}
        busyExports={exports.busy}
        startExport={(kind) => {
          const button = EXPORT_BY_KIND.get(kind);
          if (button) exports.start(button);
        }}
        fontDown={actions.fontDown}
        fontUp={actions.fontUp}
        theme={settings.theme}
        toggleTheme={actions.toggleTheme}
        setLanguage={actions.setLanguage}
        allowRemoteImages={settings.allowRemoteImages}
        setAllowRemoteImages={actions.setAllowRemoteImages}
        close={actions.close}
        leading={
          folder &&
          openFile && (
            <HistoryButtons
              language={language}
              canGoBack={!leaving && folder.navigation.canGoBack}
              canGoForward={!leaving && folder.navigation.canGoForward}
              goBack={folder.navigation.goBack}
              goForward={folder.navigation.goForward}
            />
          )
        }
      />
      <div className={`body mode-${viewMode}`}>
        <Sidebar
          language={language}
          renderResult={renderResult}
          activeHeadingId={doc.activeHeadingId}
          frontMatterOpen={settings.frontMatterOpen}
          toggleFrontMatter={actions.toggleFrontMatter}
          diagnostics={diagnostics}
          sourceHits={search.hits}
          sourceText={doc.sourceText}
          hidden={sidebar.narrow && !sidebar.shown}
          onJump={sidebar.hide}
          files={
            folder &&
            openFile &&
            !leaving && (
              <FilesSection
                language={language}
                folder={openFile.dir}
                documentPath={openFile.path}
                open={(path) => {
                  folder.openFromFiles(path);
                  sidebar.hide();
                }}
              />
            )
          }
        />
        {/* Focusable, so the keys scroll it from the start and the skip link lands in it. */}
        <main className="content" ref={contentRef} tabIndex={0}>
          {viewMode !== 'source' && (
            <Article
              elementRef={articleRef}
              shown={shown}
              arriving={doc.arriving}
              pending={doc.renderPending}
              theme={settings.theme}
              language={language}
              allowRemoteImages={settings.allowRemoteImages}
              searchQuery={search.query}
              fontScale={settings.fontScale}
              openLightbox={actions.setLightboxSrc}
              onFilled={actions.onArticleFilled}
              onLeft={onLeft}
              followLocalLink={openFile && !leaving ? folder?.followLocalLink : undefined}
            />
          )}
          {viewMode !== 'rendered' && <SourceView text={doc.sourceText} language={language} />}
        </main>
      </div>
      {!leaving && doc.readingProgress > BACK_TO_TOP_FROM && <BackToTop />}
      {!leaving && doc.lightboxSrc !== null && (
        <Lightbox
          src={doc.lightboxSrc}
          language={language}
          onClose={() => actions.setLightboxSrc(null)}
        />
      )}
      <StatusBar
        statusText={exports.progress ?? doc.statusText}
        readingProgress={doc.readingProgress}
        openFile={openFile}
        diagnostics={diagnostics}
        language={language}
      />
    </div>
  );
}
