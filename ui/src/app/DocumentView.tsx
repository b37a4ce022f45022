import { useRef } from 'react';
import type { MarkdownFile } from '../host';
import type { Language } from '../i18n';
import type { ArrivingDocument } from '../render/liveArticle';
import type { Diagnostic, RenderResult } from '../render/types';
import { Article } from './Article';
import { BACK_TO_TOP_FROM, BackToTop } from './BackToTop';
import { Lightbox } from './Lightbox';
import { Sidebar } from './Sidebar';
import { SkipLink, useFocusOnArrival } from './SkipLink';
import { SourceView } from './SourceView';
import { StatusBar } from './StatusBar';
import type { Theme } from './storage';
import { TopBar } from './TopBar';
import { EXPORT_BUTTONS, useExports } from './useExports';
import { useNarrowSidebar } from './useNarrowWindow';
import type { ViewMode } from './viewMode';

const EXPORT_BY_KIND = new Map(EXPORT_BUTTONS.map((button) => [button.kind, button]));

export interface DocumentViewProps {
  openFile: MarkdownFile | null;
  renderResult: RenderResult | null;
  /** The document being rendered, shown as it arrives. */
  arriving: ArrivingDocument | null;
  sourceText: string;
  documentPath: string;
  viewMode: ViewMode;
  setViewMode: (mode: ViewMode) => void;
  theme: Theme;
  toggleTheme: () => void;
  language: Language;
  setLanguage: (language: Language) => void;
  fontScale: number;
  fontUp: () => void;
  fontDown: () => void;
  searchQuery: string;
  setSearchQuery: (query: string) => void;
  sourceHits: readonly number[];
  allowRemoteImages: boolean;
  setAllowRemoteImages: (allow: boolean) => void;
  frontMatterOpen: boolean;
  toggleFrontMatter: () => void;
  diagnostics: readonly Diagnostic[];
  statusText: string;
  setStatusText: (text: string) => void;
  readingProgress: number;
  activeHeadingId: string | null;
  lightboxSrc: string | null;
  setLightboxSrc: (src: string | null) => void;
  openLightbox: (src: string) => void;
  onArticleFilled: (result: RenderResult) => void;
  close: () => void;
}

/**
 * The open document's screen. Its parts take their inputs under the names this view is given
 * them by, so each gets the view's props whole and only what is made here on top.
 */
export function DocumentView(props: DocumentViewProps) {
  const { openFile, renderResult, viewMode, language } = props;
  const articleRef = useRef<HTMLElement>(null);
  const contentRef = useRef<HTMLElement>(null);
  useFocusOnArrival(contentRef);
  const sidebar = useNarrowSidebar();
  const exports = useExports(() => ({
    renderResult,
    fileName: openFile?.name ?? null,
    sourceText: props.sourceText,
    article: articleRef.current,
    language,
    setStatus: props.setStatusText,
  }));

  return (
    <div className="app">
      <SkipLink language={language} target={contentRef} />
      <TopBar
        {...props}
        sidebar={sidebar}
        hitCount={props.sourceHits.length}
        busyExports={exports.busy}
        startExport={(kind) => {
          const button = EXPORT_BY_KIND.get(kind);
          if (button) exports.start(button);
        }}
      />
      <div className={`body mode-${viewMode}`}>
        <Sidebar {...props} hidden={sidebar.narrow && !sidebar.shown} onJump={sidebar.hide} />
        {/* Focusable, so the keys scroll it from the start and the skip link lands in it. */}
        <main className="content" ref={contentRef} tabIndex={0}>
          {viewMode !== 'source' && (
            <Article {...props} elementRef={articleRef} onFilled={props.onArticleFilled} />
          )}
          {viewMode !== 'rendered' && <SourceView text={props.sourceText} language={language} />}
        </main>
      </div>
      {props.readingProgress > BACK_TO_TOP_FROM && <BackToTop />}
      {props.lightboxSrc !== null && (
        <Lightbox
          src={props.lightboxSrc}
          language={language}
          onClose={() => props.setLightboxSrc(null)}
        />
      )}
      <StatusBar {...props} />
    </div>
  );
}
