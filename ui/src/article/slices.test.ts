import { describe, expect, it, vi } from 'vitest';
import { insertInSlices } from './insertInSlices';
import type { ProgressiveRender } from '../render/offThread';
import { swapKeepingPlace } from './swapKeepingPlace';
import type { RenderResult } from '../render/types';

function fragment(html: string): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content;
}

/** A render whose groups and completion the test hands out itself. */
function arriving() {
  const groups: string[] = [];
  const listeners = new Set<() => void>();
  let complete = false;
  let whole = false;
  let restarts = 0;
  let finish!: (result: RenderResult) => void;
  const done = new Promise<RenderResult>((resolve) => (finish = resolve));
  const notify = () => listeners.forEach((listener) => listener());
  const render: ProgressiveRender = {
    groups,
    get restarts() {
      return restarts;
    },
    get complete() {
      return complete;
    },
    get whole() {
      return whole;
    },
    done,
    subscribe: (listener) => (listeners.add(listener), () => listeners.delete(listener)),
    cancel() {},
  };
  const result = (html: string): RenderResult => ({
    html,
    frontMatter: { data: null, raw: '' },
    headings: [],
    mermaidCount: 0,
    diagnostics: [],
  });
  return {
    render,
    add(group: string) {
      groups.push(group);
      notify();
    },
    restart() {
      groups.length = 0;
      restarts += 1;
      notify();
    },
    end(html: string, asWhole = false) {
      whole = asWhole;
      if (asWhole) groups.splice(0, groups.length, html);
      complete = true;
      finish(result(html));
      notify();
    },
  };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 5));

/** An article being filled from a render the test hands out itself. */
function fillingFromArriving() {
  const source = arriving();
  const article = document.createElement('article');
  const filled = insertInSlices(article, source.render, {
    prepare: fragment,
    isCurrent: () => true,
  });
  return { source, article, filled };
}

describe('slice insertion', () => {
  it('shows each group as it arrives, in order, and ends with the whole document', async () => {
    const { source, article, filled } = fillingFromArriving();
    source.add('<p>one</p>\n');
    await tick();
    expect(article.innerHTML).toBe('<p>one</p>\n');
    source.add('<p>two</p>\n');
    source.end('<p>one</p>\n<p>two</p>\n');
    await expect(filled).resolves.toBe(true);
    expect(article.innerHTML).toBe('<p>one</p>\n<p>two</p>\n');
  });

  it('takes out what went in when the render starts again, then fills from the start', async () => {
    const { source, article, filled } = fillingFromArriving();
    source.add('<p>early guess</p>');
    await tick();
    expect(article.innerHTML).toBe('<p>early guess</p>');
    source.restart();
    source.add('<p>one</p>');
    source.end('<p>one</p>');
    await expect(filled).resolves.toBe(true);
    expect(article.innerHTML).toBe('<p>one</p>');
  });

  it('refills in one piece when the render gives up on groups, and stops when outlived', async () => {
    const whole = arriving();
    const article = document.createElement('article');
    const filled = insertInSlices(article, whole.render, {
      prepare: fragment,
      isCurrent: () => true,
    });
    whole.add('<p>early</p>');
    await tick();
    whole.end('<div><p>early</p><p>late</p></div>', true);
    await filled;
    expect(article.innerHTML).toBe('<div><p>early</p><p>late</p></div>');

    const outlived = arriving();
    let current = true;
    const stopped = insertInSlices(article, outlived.render, {
      prepare: fragment,
      isCurrent: () => current,
    });
    current = false;
    outlived.add('<p>stale</p>');
    outlived.end('<p>stale</p>');
    await expect(stopped).resolves.toBe(false);
    expect(article.innerHTML).not.toContain('stale');
  });
});

describe('slice insertion far below the reader', () => {
  it('holds what arrives far below the view, lets it in as the reader nears, ends equal', async () => {
    // Time stands still: groups go in only because the reader comes near or the render ends.
    const now = vi.spyOn(performance, 'now').mockReturnValue(0);
    const source = arriving();
    const article = document.createElement('article');
    document.body.append(article);
    let bottom = window.innerHeight * 10;
    article.getBoundingClientRect = () => ({ bottom }) as DOMRect;
    const filled = insertInSlices(article, source.render, {
      prepare: fragment,
      isCurrent: () => true,
    });
    try {
      source.add('<p>one</p>text ');
      await tick();
      expect(article.innerHTML).toBe('');
      // The reader has scrolled down when the next group comes.
      bottom = window.innerHeight;
      source.add('cut in two<p>two</p>');
      await vi.waitFor(() => expect(article.innerHTML).toBe('<p>one</p>text cut in two<p>two</p>'));
      bottom = window.innerHeight * 10;
      source.add('<p>three</p>');
      await tick();
      expect(article.innerHTML).not.toContain('three');
      source.end('<p>one</p>text cut in two<p>two</p><p>three</p>');
      await expect(filled).resolves.toBe(true);
      expect(article.innerHTML).toBe('<p>one</p>text cut in two<p>two</p><p>three</p>');
      // One text node, as in an article filled in one piece: search sees the same text.
      expect(article.childNodes[1].textContent).toBe('text cut in two');
    } finally {
      now.mockRestore();
      article.remove();
    }
  });
});

describe('swapping in a reloaded article', () => {
  it('puts the reader back once the blocks down to their heading are in, then adds the rest', async () => {
    const blocks = Array.from({ length: 100 }, (_, i) => `<h2 id="s${i}">S${i}</h2><p>${i}</p>`);
    const fresh = document.createElement('div');
    fresh.innerHTML = blocks.join('');
    const article = document.createElement('article');
    article.innerHTML = '<p>old</p>';
    let seenAtRestore = '';
    const done = swapKeepingPlace(
      article,
      fresh,
      's10',
      () => {
        seenAtRestore = article.querySelector('#s10')?.textContent ?? 'missing';
      },
      () => true,
    );
    expect(seenAtRestore).toBe('S10');
    expect(article.textContent).not.toContain('old');
    await done;
    expect(article.innerHTML).toBe(blocks.join(''));
  });

  it('puts in only the blocks around a place far down first, then those below and above', async () => {
    const blocks = Array.from({ length: 200 }, (_, i) => `<h2 id="s${i}">S${i}</h2>`);
    const fresh = document.createElement('div');
    fresh.innerHTML = blocks.join('');
    const article = document.createElement('article');
    document.body.append(article);
    let atRestore = { count: 0, hasPlace: false, hasTop: false };
    const done = swapKeepingPlace(
      article,
      fresh,
      's150',
      () => {
        atRestore = {
          count: article.children.length,
          hasPlace: article.querySelector('#s150') !== null,
          hasTop: article.querySelector('#s0') !== null,
        };
      },
      () => true,
    );
    expect(atRestore).toEqual({ count: 60, hasPlace: true, hasTop: false });
    await done;
    expect(article.innerHTML).toBe(blocks.join(''));
    article.remove();
  });
});
