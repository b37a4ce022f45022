import type { MouseEvent, ReactNode } from 'react';
import { accessibleName, chineseLang, translate, type Language } from '../i18n';
import { goToMatch } from '../article/search';
import type { Diagnostic, RenderResult } from '../render/types';
import { frontMatterJson, hasFrontMatterData } from './hasFrontMatterData';
import { moveFocusTo } from './moveFocus';
import { searchResultLabels } from './searchResults';
import { useGrowingCount } from './useGrowingCount';

interface SidebarProps {
  language: Language;
  renderResult: RenderResult | null;
  activeHeadingId: string | null;
  frontMatterOpen: boolean;
  toggleFrontMatter: () => void;
  diagnostics: readonly Diagnostic[];
  sourceHits: readonly number[];
  sourceText: string;
  /** Hidden behind the top bar's button (narrow windows). */
  hidden: boolean;
  /** After a jump into the document: a sidebar over the article gets out of the way. */
  onJump: () => void;
  /** The files of the document's folder, last. */
  files?: ReactNode;
}

function scrollToHeading(event: MouseEvent, id: string) {
  event.preventDefault();
  moveFocusTo(document.getElementById(id));
}

/** An entry cut short by its ellipsis shows its whole text as a tooltip; others show none. */
function titleIfCut(entry: HTMLElement) {
  if (entry.scrollWidth > entry.clientWidth) entry.title = entry.textContent ?? '';
  else entry.removeAttribute('title');
}

/** The n-th hit, as `goToMatch` counts them, takes the focus once it has been scrolled to. */
function focusMatch(n: number) {
  const article = document.getElementById('vq-content');
  if (!article) return;
  goToMatch(article, n);
  moveFocusTo(article.querySelectorAll('mark.hit')[n], 'center');
}

const NO_HEADINGS: RenderResult['headings'] = [];

export function Sidebar(props: SidebarProps) {
  const { language, renderResult, activeHeadingId, frontMatterOpen, diagnostics, sourceHits } =
    props;
  const t = (key: string) => translate(language, key);
  const headings = renderResult?.headings ?? NO_HEADINGS;
  const shownHeadings = useGrowingCount(headings);
  const frontMatter = renderResult?.frontMatter.data;
  return (
    <aside
      className="sidebar no-print"
      id="vq-sidebar"
      aria-label={accessibleName(language, 'sidebar')}
      hidden={props.hidden}
    >
      {headings.length > 0 && (
        <>
          <h3>{t('outline')}</h3>
          <nav className="outline" aria-label={t('outline')}>
            {headings.slice(0, shownHeadings).map((heading, index) => (
              <a
                key={`${index}-${heading.id}`}
                className={`lv-${heading.level}${heading.id === activeHeadingId ? ' active' : ''}`}
                href={`#${heading.id}`}
                aria-current={heading.id === activeHeadingId ? 'location' : undefined}
                onMouseEnter={(event) => titleIfCut(event.currentTarget)}
                onClick={(event) => {
                  scrollToHeading(event, heading.id);
                  props.onJump();
                }}
              >
                {heading.text}
              </a>
            ))}
          </nav>
        </>
      )}
      {hasFrontMatterData(frontMatter) && (
        <>
          <h3>
            <button
              className="fm-toggle"
              aria-expanded={frontMatterOpen}
              aria-controls="vq-front-matter"
              onClick={props.toggleFrontMatter}
            >
              {`Front Matter ${frontMatterOpen ? '▾' : '▸'}`}
            </button>
          </h3>
          {frontMatterOpen && (
            <pre className="fm" id="vq-front-matter" tabIndex={0}>
              {frontMatterJson(frontMatter)}
            </pre>
          )}
        </>
      )}
      {diagnostics.length > 0 && (
        <>
          <h3>{t('diag')}</h3>
          <ul className="diags">
            {diagnostics.map((diagnostic, index) => (
              <li
                key={index}
                className={diagnostic.severity}
                lang={chineseLang(diagnostic.message)}
              >
                {diagnostic.message}
              </li>
            ))}
          </ul>
        </>
      )}
      {sourceHits.length > 0 && (
        <>
          <h3>{t('searchResults')}</h3>
          <ul className="diags">
            {searchResultLabels(sourceHits, props.sourceText).map((label, n) => (
              <li key={n}>
                <button
                  className="link"
                  onClick={() => {
                    focusMatch(n);
                    props.onJump();
                  }}
                >
                  {label}
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
      {props.files}
    </aside>
  );
}
