// A page that holds one article and fills it through the real fill, enrichment and search
// code, for the article's Chromium tests.
import { renderMarkdown } from '../../ui/src/render/index';
import { fillArticle, type ArticleInputs } from '../../ui/src/article/liveArticle';
import { goToMatch } from '../../ui/src/article/search';

declare global {
  interface Window {
    skvoArticle: {
      show(markdown: string, inputs?: Partial<ArticleInputs>): Promise<void>;
      fill(inputs: Partial<ArticleInputs>): Promise<void>;
      goToMatch(n: number): void;
      lightbox: string[];
    };
  }
}

const article = document.createElement('article');
article.className = 'vq-content';
document.body.append(article);

let current: Omit<ArticleInputs, 'openLightbox'> = {
  html: '',
  documentPath: '',
  theme: 'light',
  language: 'en',
  allowRemoteImages: false,
  query: '',
};
const lightbox: string[] = [];

async function fill(inputs: Partial<ArticleInputs>): Promise<void> {
  current = { ...current, ...inputs };
  document.documentElement.dataset.theme = current.theme;
  await fillArticle(article, { ...current, openLightbox: (src) => lightbox.push(src) });
}

window.skvoArticle = {
  async show(markdown, inputs = {}) {
    const { html } = await renderMarkdown(markdown);
    await fill({ ...inputs, html });
  },
  fill,
  goToMatch: (n) => goToMatch(article, n),
  lightbox,
};
