import type { EnrichContext } from './context';
import { neutraliseImages } from './imageSources';

/**
 * Parses article HTML where nothing can load (an inert template) and neutralises its images
 * there, so the content can go live without a single request leaving the page.
 */
export function prepareArticle(html: string, context: EnrichContext): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  neutraliseImages(template.content, context);
  return template.content;
}
