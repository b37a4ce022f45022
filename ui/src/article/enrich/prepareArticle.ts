import type { EnrichContext } from './context';
import { neutraliseImages } from './imageSources';
import { finishMarkup } from './finishMarkup';
import { rememberBlockKeys } from '../blockKeys';

/**
 * Parses article HTML where nothing can load (an inert template) and neutralises its images
 * there, so the content can go live without a single request leaving the page. Its copy
 * buttons, tables and checkboxes are finished there too: done in the live article, each
 * change would make the engine restyle a long article anew.
 */
export function prepareArticle(html: string, context: EnrichContext): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  neutraliseImages(template.content, context);
  finishMarkup(template.content, context);
  rememberBlockKeys(template.content);
  return template.content;
}
