import { afterEach, describe, expect, it, vi } from 'vitest';
import { articleLeft, markArticleBusy } from '../article/articleReady';
import { printShown, shownPanes } from './printShown';

function pane(tag: 'article' | 'pre', busy: boolean): HTMLElement {
  const element = document.createElement(tag);
  markArticleBusy(element, busy);
  document.body.append(element);
  return element;
}

const turn = () => new Promise((resolve) => setTimeout(resolve));

afterEach(() => document.body.replaceChildren());

describe('printShown', () => {
  it.each([
    ['complete panes of the same document', false, true, 'printed'],
    ['another document shown meanwhile', false, false, 'abandoned'],
    ['a pane that left the page', true, true, 'abandoned'],
  ] as const)('%s', async (_, leaves, sameDocument, end) => {
    const article = pane('article', false);
    const source = pane('pre', false);
    if (leaves) source.remove();
    const print = vi.fn(() => Promise.resolve('printed' as const));
    expect(
      await printShown({ panes: [article, source], stillShown: () => sameDocument, print }),
    ).toBe(end);
    expect(print).toHaveBeenCalledTimes(end === 'printed' ? 1 : 0);
  });

  it('waits until every pane is complete, and asks about the document only then', async () => {
    const article = pane('article', true);
    const source = pane('pre', true);
    let sameDocument = true;
    const print = vi.fn(() => Promise.resolve('cancelled' as const));
    const ended = printShown({ panes: [article, source], stillShown: () => sameDocument, print });
    markArticleBusy(article, false);
    await turn();
    expect(print).not.toHaveBeenCalled();
    markArticleBusy(source, false);
    expect(await ended).toBe('cancelled');

    // A re-read arriving while the article fills again is another document for the print.
    markArticleBusy(article, true);
    const second = printShown({ panes: [article], stillShown: () => sameDocument, print });
    sameDocument = false;
    markArticleBusy(article, false);
    expect(await second).toBe('abandoned');
    expect(print).toHaveBeenCalledTimes(1);
  });

  it('gives up when the document is closed before it was complete', async () => {
    const article = pane('article', true);
    const print = vi.fn(() => Promise.resolve('printed' as const));
    const ended = printShown({ panes: [article], stillShown: () => true, print });
    article.remove();
    articleLeft(article);
    expect(await ended).toBe('abandoned');
    expect(print).not.toHaveBeenCalled();
  });

  it('passes a failed print on to the caller', async () => {
    const print = () => Promise.reject('window_print: printing failed: no printer');
    await expect(
      printShown({ panes: [pane('article', false)], stillShown: () => true, print }),
    ).rejects.toBe('window_print: printing failed: no printer');
  });
});

describe('shownPanes', () => {
  it.each([
    ['rendered', '<article class="vq-content"></article>', ['ARTICLE']],
    [
      'split',
      '<article class="vq-content"></article><pre class="source"></pre>',
      ['ARTICLE', 'PRE'],
    ],
    ['source', '<pre class="source"></pre>', ['PRE']],
  ])('the document view in %s view', (_, content, tags) => {
    document.body.innerHTML = `<div class="app"><main class="content">${content}</main></div>`;
    expect(shownPanes().map((element) => element.tagName)).toEqual(tags);
  });

  it('none on another screen, even while a closed view is leaving under it', () => {
    document.body.innerHTML =
      '<div class="app leaving"><main class="content"><article class="vq-content"></article></main></div><div class="home"></div>';
    expect(shownPanes()).toEqual([]);
  });
});
