import { afterEach, describe, expect, it } from 'vitest';
import { articleLeft, articleReady, markArticleBusy } from './articleReady';

function article(busy: boolean): HTMLElement {
  const element = document.createElement('article');
  markArticleBusy(element, busy);
  document.body.append(element);
  return element;
}

afterEach(() => document.body.replaceChildren());

describe('articleReady', () => {
  it('answers at once for a complete article and false for one not in the page', async () => {
    expect(await articleReady(article(false))).toBe(true);
    expect(await articleReady(document.createElement('article'))).toBe(false);
  });

  it('waits while the document arrives, then answers true', async () => {
    const element = article(true);
    let answer: boolean | undefined;
    const waiting = articleReady(element).then((value) => (answer = value));
    // The answer comes through promises only: once the task ends, every one has run.
    await new Promise((resolve) => setTimeout(resolve));
    expect(answer).toBeUndefined();
    markArticleBusy(element, false);
    await waiting;
    expect(answer).toBe(true);
  });

  it('waits on through a newer document that arrives before the first is complete', async () => {
    const element = article(true);
    let answer: boolean | undefined;
    const waiting = articleReady(element).then((value) => (answer = value));
    markArticleBusy(element, true);
    await Promise.resolve();
    expect(answer).toBeUndefined();
    markArticleBusy(element, false);
    expect(await waiting).toBe(true);
  });

  it('answers false when the article leaves the page while still arriving', async () => {
    const element = article(true);
    const waiting = articleReady(element);
    element.remove();
    articleLeft(element);
    expect(await waiting).toBe(false);
  });
});
