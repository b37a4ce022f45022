import type { ReactNode } from 'react';
import type { MarkdownFile } from '../host';
import { useLayoutEffect, useRef } from 'react';
import type { MatchPosition } from '../article/search';
import { LANGUAGES, accessibleName, hitCount, isLanguage, translate, type Language } from '../i18n';
import { baseName } from './paths';
import type { Theme } from './storage';
import type { NarrowSidebar } from './useNarrowWindow';
import { EXPORT_BUTTONS, type ExportKind } from './useExports';
import { VIEW_MODES, isViewMode, type ViewMode } from './viewMode';

interface TopBarProps {
  language: Language;
  openFile: MarkdownFile | null;
  readingProgress: number;
  searchQuery: string;
  setSearchQuery: (query: string) => void;
  hitCount: number;
  /** Where Enter and Shift+Enter in the search field last landed. */
  matchPosition: MatchPosition | null;
  stepMatch: (direction: 1 | -1) => void;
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

export function TopBar(props: TopBarProps) {
  const { language, openFile, viewMode, theme } = props;
  const t = (key: string) => translate(language, key);
  const count = hitCount(language, props.hitCount);
  const field = useRef<HTMLInputElement>(null);
  const slot = useRef<HTMLSpanElement>(null);
  // The typed text stops where the count begins.
  const shown = props.searchQuery === '' ? '' : `${count} ${props.matchPosition?.index ?? ''}`;
  useLayoutEffect(() => {
    if (field.current && slot.current)
      field.current.style.paddingRight = shown ? `${slot.current.offsetWidth + 12}px` : '';
  }, [shown]);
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
        <b title={openFile ? openFile.name : t('pasted')}>
          {openFile ? openFile.name : t('pasted')}
        </b>
        {openFile && (
          <span className="meta" title={openFile.path}>
            {baseName(openFile.dir)}
          </span>
        )}
      </div>
      <div className="actions">
        {/* Groups wrap as wholes when the window is narrow; nothing inside one is parted. */}
        <span className="group search-box">
          <input
            ref={field}
            className="search"
            placeholder={t('search')}
            aria-label={t('hk_search')}
            value={props.searchQuery}
            onChange={(event) => props.setSearchQuery(event.target.value)}
            onKeyDown={(event) => {
              if (event.key !== 'Enter' || event.nativeEvent.isComposing) return;
              event.preventDefault();
              props.stepMatch(event.shiftKey ? -1 : 1);
            }}
          />
          {/* Inside the field's right end, so the count appearing moves nothing beside it. */}
          <span className="hit-slot" ref={slot}>
            {props.searchQuery !== '' && (
              <span className="meta" role="status" title={count}>
                {count}
              </span>
            )}
            {props.searchQuery !== '' && props.matchPosition && (
              <span className="hit-at" role="status">
                {`${props.matchPosition.index + 1}/${props.matchPosition.total}`}
              </span>
            )}
          </span>
        </span>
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
        <span className="group">
          <span className="vsep" />
          {EXPORT_BUTTONS.map((button) => {
            const busy = props.busyExports.has(button.kind);
            // A running export that can be cancelled stays pressable, named for what it does.
            const cancelKey = busy ? button.cancelKey : undefined;
            const name = t(cancelKey ?? button.tooltipKey);
            return (
              <button
                key={button.kind}
                className="icon"
                title={name}
                aria-label={name}
                // Not `disabled`: a disabled button drops the focus to the page's body.
                aria-disabled={busy && !cancelKey}
                aria-busy={busy}
                onClick={() => props.startExport(button.kind)}
              >
                <Icon>{button.icon}</Icon>
              </button>
            );
          })}
        </span>
        <span className="group">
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
        </span>
        <span className="group">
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
        </span>
      </div>
    </header>
  );
}
