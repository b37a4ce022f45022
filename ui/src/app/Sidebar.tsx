import type { MouseEvent } from 'react';
import { translate, type Language } from '../i18n';
import { goToMatch } from '../render/search';
import type { Diagnostic, RenderResult } from '../render/types';
import { frontMatterJson, hasFrontMatterData } from './hasFrontMatterData';
import { searchResultLabels } from './searchResults';

interface SidebarProps {
  language: Language;
  renderResult: RenderResult | null;
  activeHeadingId: string | null;
  frontMatterOpen: boolean;
  toggleFrontMatter: () => void;
  diagnostics: readonly Diagnostic[];
  sourceHits: readonly number[];
  sourceText: string;
}

function scrollToHeading(event: MouseEvent, id: string) {
  event.preventDefault();
  document.getElementById(id)?.scrollIntoView({ behavior: 'smooth' });
}

export function Sidebar(props: SidebarProps) {
  const { language, renderResult, activeHeadingId, frontMatterOpen, diagnostics, sourceHits } =
    props;
  const t = (key: string) => translate(language, key);
  const headings = renderResult?.headings ?? [];
  const frontMatter = renderResult?.frontMatter.data;
  return (
    <aside className="sidebar no-print">
      {headings.length > 0 && (
        <>
          <h3>{t('outline')}</h3>
          <nav className="outline">
            {headings.map((heading, index) => (
              <a
                key={`${index}-${heading.id}`}
                className={`lv-${heading.level}${heading.id === activeHeadingId ? ' active' : ''}`}
                href={`#${heading.id}`}
                onClick={(event) => scrollToHeading(event, heading.id)}
              >
                {heading.text}
              </a>
            ))}
          </nav>
        </>
      )}
      {hasFrontMatterData(frontMatter) && (
        <>
          <h3 role="button" style={{ cursor: 'pointer' }} onClick={props.toggleFrontMatter}>
            {`Front Matter ${frontMatterOpen ? '▾' : '▸'}`}
          </h3>
          {frontMatterOpen && <pre className="fm">{frontMatterJson(frontMatter)}</pre>}
        </>
      )}
      {diagnostics.length > 0 && (
        <>
          <h3>{t('diag')}</h3>
          <ul className="diags">
            {diagnostics.map((diagnostic, index) => (
              <li key={index} className={diagnostic.severity}>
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
                <button className="link" onClick={() => goToMatch(n)}>
                  {label}
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
    </aside>
  );
}
