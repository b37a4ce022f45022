import { useRef } from 'react';
import type { MarkdownFile } from '../host';
import type { Language } from '../i18n';
import type { ArrivingDocument } from '../render/liveArticle';
import type { Diagnostic, RenderResult } from '../render/types';
import { Article } from './Article';
import { BACK_TO_TOP_FROM, BackToTop } from './BackToTop';
import { Lightbox } from './Lightbox';
import { Sidebar } from './Sidebar';
import { SourceView } from './SourceView';
import { StatusBar } from './StatusBar';
import type { Theme } from './storage';
import { TopBar } from './TopBar';
import { EXPORT_BUTTONS, useExports } from './useExports';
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

export function DocumentView(props: DocumentViewProps) {
  const { openFile, renderResult, viewMode, language } = props;
  const articleRef = useRef<HTMLElement>(null);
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
      <TopBar
        language={language}
        openFile={openFile}
        diagnostics={props.diagnostics}
        readingProgress={props.readingProgress}
        searchQuery={props.searchQuery}
        setSearchQuery={props.setSearchQuery}
        hitCount={props.sourceHits.length}
        viewMode={viewMode}
        setViewMode={props.setViewMode}
        busyExports={exports.busy}
        startExport={(kind) => {
          const button = EXPORT_BY_KIND.get(kind);
          if (button) exports.start(button);
        }}
        fontDown={props.fontDown}
        fontUp={props.fontUp}
        theme={props.theme}
        toggleTheme={props.toggleTheme}
        setLanguage={props.setLanguage}
        allowRemoteImages={props.allowRemoteImages}
        setAllowRemoteImages={props.setAllowRemoteImages}
        close={props.close}
      />
      <div className={`body mode-${viewMode}`}>
        <Sidebar
          language={language}
          renderResult={renderResult}
          activeHeadingId={props.activeHeadingId}
          frontMatterOpen={props.frontMatterOpen}
          toggleFrontMatter={props.toggleFrontMatter}
          diagnostics={props.diagnostics}
          sourceHits={props.sourceHits}
          sourceText={props.sourceText}
        />
        <main className="content">
          {viewMode !== 'source' && (
            <Article
              elementRef={articleRef}
              renderResult={renderResult}
              arriving={props.arriving}
              documentPath={props.documentPath}
              theme={props.theme}
              language={language}
              allowRemoteImages={props.allowRemoteImages}
              searchQuery={props.searchQuery}
              fontScale={props.fontScale}
              openLightbox={props.openLightbox}
              onFilled={props.onArticleFilled}
            />
          )}
          {viewMode !== 'rendered' && <SourceView text={props.sourceText} />}
        </main>
      </div>
      {props.readingProgress > BACK_TO_TOP_FROM && <BackToTop />}
      {props.lightboxSrc !== null && (
        <Lightbox src={props.lightboxSrc} onClose={() => props.setLightboxSrc(null)} />
      )}
      <StatusBar
        statusText={props.statusText}
        readingProgress={props.readingProgress}
        openFile={openFile}
      />
    </div>
  );
}
