import type { ReactNode } from 'react';
import type { MarkdownFile } from '../host';
import { LANGUAGES, accessibleName, isLanguage, translate, type Language } from '../i18n';
import type { Diagnostic } from '../render/types';
import { baseName } from './paths';
import type { Theme } from './storage';
import type { NarrowSidebar } from './useNarrowWindow';
import { EXPORT_BUTTONS, type ExportKind } from './useExports';
import { VIEW_MODES, isViewMode, type ViewMode } from './viewMode';

interface TopBarProps {
  language: Language;
  openFile: MarkdownFile | null;
  diagnostics: readonly Diagnostic[];
  readingProgress: number;
  searchQuery: string;
  setSearchQuery: (query: string) => void;
  hitCount: number;
  viewMode: ViewMode;
  setViewMode: (mode: ViewMode) => void;
  busyExports: ReadonlySet<ExportKind>;
  startExport: (kind: ExportKind) => void;
  fontDown: () => void;
  fontUp: () => void;
  theme: Theme;
  toggleTheme: () => void;
  setLanguage: (language: Language) => void;
  allowRemoteImages: boolean;
  setAllowRemoteImages: (allow: boolean) => void;
  close: () => void;
  sidebar: NarrowSidebar;
  /** Controls that come first in the bar (back and forward). */
  leading?: ReactNode;
}

/** The icon itself is decoration: the button's name is its tooltip text. */
function Icon({ children }: { children: string }) {
  return <span aria-hidden="true">{children}</span>;
}

function hasHints(diagnostics: readonly Diagnostic[]): boolean {
  return diagnostics.some((d) => d.severity === 'warn' || d.severity === 'error');
}

export function TopBar(props: TopBarProps) {
  const { language, openFile, viewMode, theme } = props;
  const t = (key: string) => translate(language, key);
  const hints = hasHints(props.diagnostics);
  return (
    <header className="topbar no-print">
      <div className="progress no-print" style={{ width: `${props.readingProgress * 100}%` }} />
      <div className="title">
        {props.leading}
        {props.sidebar.narrow && (
          <button
            className="icon"
            title={accessibleName(language, 'showSidebar')}
            aria-label={accessibleName(language, 'showSidebar')}
            aria-expanded={props.sidebar.shown}
            aria-controls="vq-sidebar"
            onClick={props.sidebar.toggle}
          >
            <Icon>☰</Icon>
          </button>
        )}
        <b>{openFile ? openFile.name : t('pasted')}</b>
        {openFile && (
          <span className="meta" title={openFile.path}>
            {baseName(openFile.dir)}
          </span>
        )}
        {openFile && <span className="badge">{openFile.encoding}</span>}
        <span className={`badge ${hints ? 'warn' : 'ok'}`}>
          {t(hints ? 'hasHints' : 'safeMode')}
        </span>
      </div>
      <div className="actions">
        <input
          className="search"
          placeholder={t('search')}
          aria-label={t('hk_search')}
          value={props.searchQuery}
          onChange={(event) => props.setSearchQuery(event.target.value)}
        />
        {props.searchQuery !== '' && (
          <span className="meta" role="status">{`${props.hitCount} ${t('hits')}`}</span>
        )}
        <select
          title={t('viewMode')}
          aria-label={t('viewMode')}
          value={viewMode}
          onChange={(event) => {
            if (isViewMode(event.target.value)) props.setViewMode(event.target.value);
          }}
        >
          {VIEW_MODES.map((mode) => (
            <option key={mode} value={mode}>
              {t(mode)}
            </option>
          ))}
        </select>
        <span className="vsep" />
        {EXPORT_BUTTONS.map((button) => {
          const busy = props.busyExports.has(button.kind);
          return (
            <button
              key={button.kind}
              className="icon"
              title={t(button.tooltipKey)}
              aria-label={t(button.tooltipKey)}
              // Not `disabled`: a disabled button drops the focus to the page's body.
              aria-disabled={busy}
              aria-busy={busy}
              onClick={() => props.startExport(button.kind)}
            >
              <Icon>{button.icon}</Icon>
            </button>
          );
        })}
        <span className="vsep" />
        <button
          className="icon"
          title={t('fontSmaller')}
          // The name keeps the visible letters, so speech input can say what it sees.
          aria-label={`A− ${t('fontSmaller')}`}
          onClick={props.fontDown}
        >
          A−
        </button>
        <button
          className="icon"
          title={t('fontBigger')}
          aria-label={`A＋ ${t('fontBigger')}`}
          onClick={props.fontUp}
        >
          A＋
        </button>
        <button
          className="icon"
          title={t('theme')}
          aria-label={t('theme')}
          onClick={props.toggleTheme}
        >
          <Icon>{theme === 'dark' ? '☀️' : '🌙'}</Icon>
        </button>
        <select
          className="lang"
          title={t('langTitle')}
          aria-label={t('langTitle')}
          value={language}
          onChange={(event) => {
            if (isLanguage(event.target.value)) props.setLanguage(event.target.value);
          }}
        >
          {LANGUAGES.map(({ code, name }) => (
            <option key={code} value={code}>
              {name}
            </option>
          ))}
        </select>
        <label className="chk" title={t('allowRemoteTitle')}>
          <input
            type="checkbox"
            checked={props.allowRemoteImages}
            onChange={(event) => props.setAllowRemoteImages(event.target.checked)}
          />
          {t('remote')}
        </label>
        <button className="ghost" onClick={props.close}>
          {t('close')}
        </button>
      </div>
    </header>
  );
}
