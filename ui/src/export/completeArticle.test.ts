import { afterEach, describe, expect, it } from 'vitest';
import { whenArticleComplete } from './completeArticle';

function article(busy: boolean): HTMLElement {
  const element = document.createElement('article');
  element.setAttribute('aria-busy', String(busy));
  document.body.append(element);
  return element;
}

afterEach(() => document.body.replaceChildren());

describe('whenArticleComplete', () => {
  it('answers at once for a complete article and false for one not in the page', async () => {
    expect(await whenArticleComplete(article(false))).toBe(true);
    expect(await whenArticleComplete(document.createElement('article'))).toBe(false);
  });

  it('waits while the document arrives, then answers true', async () => {
    const element = article(true);
    let answer: boolean | undefined;
    const waiting = whenArticleComplete(element).then((value) => (answer = value));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(answer).toBeUndefined();
    element.setAttribute('aria-busy', 'false');
    await waiting;
    expect(answer).toBe(true);
  });

  it('answers false when the article leaves the page while still arriving', async () => {
    const element = article(true);
    const waiting = whenArticleComplete(element);
    element.remove();
    expect(await waiting).toBe(false);
  });
});
