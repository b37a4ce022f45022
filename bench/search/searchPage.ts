// Bench page: times, on one article, a full fill (insert, enrich, highlight) against a search
// keystroke (the in-place update the article gets when only the query changes), and
// `matchingLines` over the source text.
import { forgetDrawnDiagrams } from '../../ui/src/article/enrich/diagrams';
import { renderMarkdown } from '../../ui/src/render/index';
import { fillArticle, type ArticleInputs } from '../../ui/src/article/liveArticle';
import { highlightMatches, matchingLines, searchableText } from '../../ui/src/article/search';

export interface SearchFigures {
  fullFill: number;
  /** To the first frame that shows the hits on screen. */
  keystroke: number;
  keystrokeMax: number;
  /** To every hit of the document in place. */
  allHits: number;
  highlightWork: number;
  matchingLines: number;
  hits: number;
}

declare global {
  interface Window {
    skvoSearchBench(text: string, runs: number, words: string[]): Promise<SearchFigures>;
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** Waits until the page has laid out what changed, as a reader would see it. */
function laidOut(article: HTMLElement): void {
  void article.offsetHeight;
}

/** Resolves in the next frame after the callbacks already waiting for it. */
function afterFrameWork(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

window.skvoSearchBench = async (text, runs, words) => {
  const { html } = await renderMarkdown(text);
  document.body.replaceChildren();
  const article = document.createElement('article');
  article.className = 'vq-content';
  document.body.append(article);
  const base: ArticleInputs = {
    html,
    documentPath: '',
    theme: 'light',
    language: 'en',
    allowRemoteImages: false,
    query: '',
    openLightbox: () => {},
  };
  const query = words[0];

  // What the page paid per keystroke when every change rebuilt the article: a new path
  // forces the full fill, and diagrams are drawn afresh each time.
  const full: number[] = [];
  for (let run = 0; run < runs; run++) {
    forgetDrawnDiagrams();
    const started = performance.now();
    await fillArticle(article, { ...base, documentPath: `/bench/${run}.md`, query });
    laidOut(article);
    full.push(performance.now() - started);
  }
  const hits = article.querySelectorAll('mark.hit').length;

  // Typing the words one letter at a time, each keystroke to its hits on screen.
  const keystrokes: number[] = [];
  const complete: number[] = [];
  const work: number[] = [];
  const settled = { ...base, documentPath: '/bench/typing.md' };
  await fillArticle(article, settled);
  for (let round = 0; round < runs; round++) {
    for (const word of words) {
      for (let length = 1; length <= word.length; length++) {
        const started = performance.now();
        const everything = fillArticle(article, { ...settled, query: word.slice(0, length) });
        await afterFrameWork();
        laidOut(article);
        keystrokes.push(performance.now() - started);
        await everything;
        complete.push(performance.now() - started);
      }
      await fillArticle(article, settled);
    }
    // The same updates without the wait for the next frame: the work itself.
    for (const word of words) {
      for (let length = 1; length <= word.length; length++) {
        const started = performance.now();
        highlightMatches(article, word.slice(0, length));
        laidOut(article);
        work.push(performance.now() - started);
      }
    }
    highlightMatches(article, '');
  }

  const lines: number[] = [];
  const searchable = searchableText(text);
  for (let run = 0; run < runs; run++) {
    for (const word of words) {
      for (let length = 1; length <= word.length; length++) {
        const started = performance.now();
        matchingLines(word.slice(0, length), searchable);
        lines.push(performance.now() - started);
      }
    }
  }

  return {
    fullFill: median(full),
    keystroke: median(keystrokes),
    keystrokeMax: Math.max(...keystrokes),
    allHits: median(complete),
    highlightWork: median(work),
    matchingLines: median(lines),
    hits,
  };
};
