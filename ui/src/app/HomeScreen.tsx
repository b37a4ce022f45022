import { hostErrorText, INSIDE_SHELL } from '../host';
import { translate, type Language } from '../i18n';
import { chooseDocument } from './openDialog';
import { baseName } from './paths';
import { shortcutLabel } from './shortcutLabel';

interface HomeScreenProps {
  language: Language;
  recentFiles: readonly string[];
  openDocument: (path: string) => void;
  removeRecent: (path: string) => void;
  startPaste: () => void;
  /** The text of the last failed open, if any. */
  failure?: string | null;
}

const BROWSER_OPEN_NOTICE = '网页预览模式请使用「Paste Markdown」；桌面版支持Open。';

function openFromDialog(openDocument: (path: string) => void) {
  if (!INSIDE_SHELL) {
    window.alert(BROWSER_OPEN_NOTICE);
    return;
  }
  chooseDocument().then(
    (path) => {
      if (path !== null) openDocument(path);
    },
    (error: unknown) => window.alert(hostErrorText(error)),
  );
}

export function HomeScreen({
  language,
  recentFiles,
  openDocument,
  removeRecent,
  startPaste,
  failure = null,
}: HomeScreenProps) {
  const t = (key: string) => translate(language, key);
  return (
    <div className="home">
      <div className="home-card">
        <div className="logo" aria-hidden="true">
          📄
        </div>
        <h1>SKVO</h1>
        <p className="subtitle" lang="zh">
          像打开 PDF 一样打开 Markdown
        </p>
        <div className="dropzone">
          <p className="drop-hint" lang="zh">
            把 .md 文件拖到窗口任意位置
          </p>
          <div className="drop-or" lang="zh">
            <span />或<span />
          </div>
          <div className="home-actions">
            <button className="primary" onClick={() => openFromDialog(openDocument)}>
              Open
            </button>
            <button onClick={startPaste}>Paste Markdown</button>
          </div>
        </div>
        {failure !== null && (
          <p className="home-status" role="alert">
            {failure}
          </p>
        )}
        {recentFiles.length > 0 && (
          <div className="recent">
            <h3>{t('home_recent')}</h3>
            {recentFiles.map((path) => (
              <div className="recent-item" key={path}>
                <button className="link" onClick={() => openDocument(path)}>
                  {baseName(path)}
                </button>
                <span className="path">{path}</span>
                <button
                  className="ghost"
                  aria-label={`${t('remove')} ${baseName(path)}`}
                  onClick={() => removeRecent(path)}
                >
                  {t('remove')}
                </button>
              </div>
            ))}
          </div>
        )}
        <div className="kbd-hints">
          <span>
            <kbd>{shortcutLabel('F')}</kbd> {t('hk_search')}
          </span>
          <span>
            <kbd>T</kbd> {t('hk_theme')}
          </span>
          <span>
            <kbd>S</kbd> {t('hk_view')}
          </span>
          <span>
            <kbd>+</kbd>
            <kbd>−</kbd> {t('hk_font')}
          </span>
          <span>
            <kbd>W</kbd> {t('hk_close')}
          </span>
        </div>
      </div>
    </div>
  );
}
