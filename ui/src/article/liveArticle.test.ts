import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { forgetDrawnDiagrams } from './enrich/diagrams';
import { fakeMermaid, installFakeHost, PIXEL, type FakeHost } from '../testSupport/testBridge';
import { renderMarkdown } from '../render/index';
import { fillArticle, type ArticleInputs } from './liveArticle';
import { highlightMatches } from './search';

const mermaid = vi.hoisted(() => ({ current: undefined as unknown }));
vi.mock('./enrich/mermaidLoader', () => ({ loadMermaid: async () => mermaid.current }));

const DOCUMENT = [
  '# Title with $x^2$ math',
  '',
  'Some text with a [link](https://example.com/a) and `code` and $a+b$ inline.',
  '',
  '```mermaid\ngraph TD\nA[Alpha]-->B[Beta]\n```',
  '',
  '```mermaid\nsequenceDiagram\nAlice->>Bob: Hi\n```',
  '',
  '```mermaid\nthis will fail <a> & b\n```',
  '',
  '![local](pic.png) ![remote](https://example.com/r.png) ![gone](gone.png)',
  '![inline](data:image/png;base64,AA==)',
  '',
  '| Name | Value |',
  '|------|-------|',
  '| alpha | 1 |',
  '| beta<br>gamma | 2 |',
  '',
  '```js\nconst alpha = "beta"; // Copy\n```',
  '',
  '$$\n\\sum_{i=1}^{n} a_i\n$$',
  '',
  '- [ ] alpha task',
  '- [x] beta task',
  '',
  '> [!NOTE]',
  '> Alpha in a callout.',
].join('\n');

let html = '';
let host: FakeHost;

function inputs(overrides: Partial<ArticleInputs> = {}): ArticleInputs {
  return {
    html,
    documentPath: '/docs/a.md',
    theme: 'light',
    language: 'en',
    allowRemoteImages: false,
    query: '',
    openLightbox: () => {},
    ...overrides,
  };
}

function newArticle(): HTMLElement {
  const article = document.createElement('article');
  article.className = 'vq-content';
  document.body.append(article);
  return article;
}

/** The article's markup with the drawing ids, which carry a clock time, set aside. */
function markup(article: HTMLElement): string {
  return article.innerHTML.replace(/mmd-\d+-/g, 'mmd-T-');
}

function textNodes(root: Node): string[] {
  const found: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    found.push((node as Text).data);
  }
  return found;
}

beforeEach(async () => {
  host = installFakeHost({ 'pic.png': PIXEL });
  mermaid.current = fakeMermaid();
  forgetDrawnDiagrams();
  html = (await renderMarkdown(DOCUMENT)).html;
});

afterEach(() => {
  host.remove();
  document.body.replaceChildren();
});

describe('fillArticle', () => {
  it('gives the same article updating the query in place as filling afresh', async () => {
    const live = newArticle();
    await fillArticle(live, inputs());
    const queries = ['a', 'al', 'alpha', ' Alpha ', 'beta', 'copy', 'x', 'graph', 'sum', 'é', ''];
    for (const query of queries) {
      await fillArticle(live, inputs({ query }));
      const fresh = newArticle();
      await fillArticle(fresh, inputs({ query }));
      expect(markup(live), query).toBe(markup(fresh));
      expect(textNodes(live), query).toEqual(textNodes(fresh));
      fresh.remove();
    }
    // The document has everything the comparison is meant to cover.
    expect(live.querySelectorAll('.mermaid-svg')).toHaveLength(2);
    expect(live.querySelectorAll('.mermaid-error, .table-wrap, .katex-display')).toHaveLength(3);
    expect(live.querySelectorAll('img[src^="data:"]')).toHaveLength(2);
    expect(live.querySelectorAll('.asset-placeholder')).toHaveLength(2);
  });

  it('changes the theme in place: the same article as a fresh fill, its elements kept', async () => {
    for (const query of ['', 'alpha', 'fail']) {
      const live = newArticle();
      await fillArticle(live, inputs({ query }));
      const paragraph = live.querySelector('p');
      const table = live.querySelector('.table-wrap');
      await fillArticle(live, inputs({ query, theme: 'dark' }));
      const fresh = newArticle();
      await fillArticle(fresh, inputs({ query, theme: 'dark' }));
      expect(markup(live), query).toBe(markup(fresh));
      expect(textNodes(live), query).toEqual(textNodes(fresh));
      expect(live.querySelector('p'), query).toBe(paragraph);
      expect(live.querySelector('.table-wrap'), query).toBe(table);
      expect(live.querySelectorAll('svg[data-theme="dark"]')).toHaveLength(2);
      live.remove();
      fresh.remove();
    }
  });

  it('fills afresh on a new theme that comes while the enrichment still runs', async () => {
    const live = newArticle();
    const first = fillArticle(live, inputs());
    await fillArticle(live, inputs({ theme: 'dark' }));
    await first;
    const fresh = newArticle();
    await fillArticle(fresh, inputs({ theme: 'dark' }));
    expect(markup(live)).toBe(markup(fresh));
  });

  it('finishes tables, copy buttons and checkboxes before they go live', async () => {
    const article = newArticle();
    const changes: MutationRecord[] = [];
    const observer = new MutationObserver((records) => changes.push(...records));
    observer.observe(article, { childList: true, subtree: true, attributes: true });
    await fillArticle(article, inputs());
    changes.push(...observer.takeRecords());
    observer.disconnect();
    // Wrapping a table or labelling a button in the live article restyles the whole article
    // in the engine; none of it happens there.
    const touched = changes.filter(
      (record) =>
        [...record.removedNodes].some((node) => node.nodeName === 'TABLE') ||
        (record.target instanceof Element &&
          record.target.matches('.code-copy, .tbl-copy, input[type=checkbox]')),
    );
    expect(touched).toEqual([]);
    expect(article.querySelector('.table-wrap > .tbl-copy')!.textContent).toBe('Copy table');
    expect(article.querySelector('.code-copy')!.textContent).toBe('Copy');
    const boxes = [...article.querySelectorAll<HTMLInputElement>('input[type=checkbox]')];
    expect(boxes.map((box) => [box.disabled, box.getAttribute('aria-label')])).toEqual([
      [true, 'alpha task'],
      [true, 'beta task'],
    ]);
  });

  it('marks after a fill in slices exactly what one pass over the whole article marks', async () => {
    const long = (
      await renderMarkdown(Array.from({ length: 300 }, (_, i) => `a${i} *alpha* a`).join('\n\n'))
    ).html;
    for (const [content, query] of [
      [long, 'a'],
      [html, 'a'],
      [html, ' Alpha '],
    ]) {
      const sliced = newArticle();
      await fillArticle(sliced, inputs({ html: content, query }));
      const reference = newArticle();
      await fillArticle(reference, inputs({ html: content }));
      highlightMatches(reference, query.trim());
      expect(markup(sliced), query).toBe(markup(reference));
      expect(textNodes(sliced), query).toEqual(textNodes(reference));
      sliced.remove();
      reference.remove();
    }
  });

  it('re-highlights in place once per frame for a burst of keystrokes', async () => {
    const article = newArticle();
    await fillArticle(article, inputs());
    const untouched = article.querySelector('.table-wrap');
    const frame = vi.spyOn(window, 'requestAnimationFrame');
    const burst = ['a', 'al', 'alp'].map((query) => fillArticle(article, inputs({ query })));
    expect(frame).toHaveBeenCalledTimes(1);
    frame.mockRestore();
    expect(article.querySelector('mark.hit')).toBeNull();
    await Promise.all(burst);
    const hits = [...article.querySelectorAll('mark.hit')].map((hit) => hit.textContent);
    expect(hits.length).toBeGreaterThan(0);
    expect(new Set(hits)).toEqual(new Set(['alp', 'Alp']));
    expect(article.querySelector('.table-wrap')).toBe(untouched);
    expect(host.calls).toHaveLength(2);
  });

  it('highlights the latest query when it changes while the content is enriched', async () => {
    const article = newArticle();
    host.hold();
    const filling = fillArticle(article, inputs({ query: 'alpha' }));
    const typed = fillArticle(article, inputs({ query: 'beta' }));
    host.release();
    await Promise.all([filling, typed]);
    const hits = [...article.querySelectorAll('mark.hit')].map((hit) => hit.textContent);
    expect(new Set(hits)).toEqual(new Set(['beta']));
  });

  it('lets a run outlived by a newer fill touch nothing of the newer content', async () => {
    const article = newArticle();
    let letDraw!: () => void;
    const drawGate = new Promise<void>((resolve) => (letDraw = resolve));
    const slow = fakeMermaid();
    mermaid.current = {
      initialize: slow.initialize,
      render: async (id: string, source: string) => (await drawGate, slow.render(id, source)),
    };
    const old = fillArticle(article, inputs({ language: 'de', query: 'alpha' }));
    const newer = (await renderMarkdown('![x](pic.png)\n\n| a |\n|---|\n| b |\n\n```js\nx\n```'))
      .html;
    const current = fillArticle(article, inputs({ html: newer }));
    await current;
    const settled = article.innerHTML;
    letDraw();
    await old;
    expect(article.innerHTML).toBe(settled);
    expect(article.querySelector('.code-copy')!.textContent).toBe('Copy');
    expect(article.querySelectorAll('.table-wrap')).toHaveLength(1);
    expect(article.querySelector('mark.hit')).toBeNull();
    expect(host.calls).toEqual([{ mdPath: '/docs/a.md', relPath: 'pic.png' }]);
  });

  it('lets an image answer that comes after a newer fill land nowhere', async () => {
    const article = newArticle();
    const older = (await renderMarkdown('![y](pic.png)')).html;
    const newer = (await renderMarkdown('![x](pic.png)\n\n| a |\n|---|\n| b |')).html;
    host.hold();
    const old = fillArticle(article, inputs({ html: older, language: 'de' }));
    await vi.waitFor(() => expect(host.calls).toHaveLength(1));
    const current = fillArticle(article, inputs({ html: newer }));
    host.release();
    await Promise.all([old, current]);
    const fresh = newArticle();
    await fillArticle(fresh, inputs({ html: newer }));
    expect(article.innerHTML).toBe(fresh.innerHTML);
    expect(article.querySelector('.tbl-copy')!.textContent).toBe('Copy table');
    expect(host.calls).toHaveLength(3);
  });

  it('has no remote image in the live page while remote images are off', async () => {
    const article = newArticle();
    const sources = () =>
      [...article.querySelectorAll('img')].map((img) => img.getAttribute('src'));
    // What goes live with the insertion itself, before the enrichment's first wait.
    const off = fillArticle(article, inputs());
    expect(sources()).toEqual([null, null, 'data:image/png;base64,AA==']);
    expect(article.querySelector('.asset-placeholder')!.getAttribute('title')).toMatch(
      /^🔒 .*\nhttps:/,
    );
    await off;
    expect(sources()).toEqual([PIXEL, 'data:image/png;base64,AA==']);
    const on = fillArticle(article, inputs({ allowRemoteImages: true }));
    expect(sources()).toEqual([
      null,
      'https://example.com/r.png',
      null,
      'data:image/png;base64,AA==',
    ]);
    await on;
  });

  it('takes a long article out over frames and leaves nothing of it, also when overtaken', async () => {
    const long = (
      await renderMarkdown(Array.from({ length: 2100 }, (_, i) => `alpha ${i}`).join('\n\n'))
    ).html;
    const reference = newArticle();
    await fillArticle(reference, inputs({ query: 'beta' }));
    for (const overtaken of [false, true]) {
      const article = newArticle();
      await fillArticle(article, inputs({ html: long, query: 'alpha' }));
      const frame = vi.spyOn(window, 'requestAnimationFrame');
      // A clock that moves a millisecond per reading: a slice holds a few nodes, however
      // fast the machine.
      let clock = performance.now();
      const now = vi.spyOn(performance, 'now').mockImplementation(() => clock++);
      const leaving = fillArticle(article, inputs({ language: 'de', query: 'beta' }));
      // The reader sees none of the old article from the first moment.
      expect(article.classList.contains('vq-leaving')).toBe(true);
      if (overtaken) await vi.waitFor(() => expect(frame).toHaveBeenCalled());
      const settled = fillArticle(article, inputs({ query: 'beta' }));
      await Promise.all([leaving, settled]);
      frame.mockRestore();
      now.mockRestore();
      expect(article.classList.contains('vq-leaving')).toBe(false);
      expect(markup(article)).toBe(markup(reference));
      expect(textNodes(article)).toEqual(textNodes(reference));
      article.remove();
    }
  });

  it('fills again when the container was emptied, and opens the lightbox it was last given', async () => {
    const article = newArticle();
    const opened: string[] = [];
    await fillArticle(article, inputs({ openLightbox: () => opened.push('first') }));
    await fillArticle(article, inputs({ openLightbox: (src) => opened.push(src) }));
    article.querySelector<HTMLElement>('img[alt="local"]')!.click();
    expect(opened).toEqual([PIXEL]);
    article.replaceChildren();
    await fillArticle(article, inputs());
    expect(article.querySelectorAll('.table-wrap')).toHaveLength(1);
  });
});
