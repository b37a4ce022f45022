import { afterEach, describe, expect, it } from 'vitest';
import { generateCorpus, withoutBlankLines } from '../testSupport/generateCorpus.mjs';
import {
  clearMatches,
  goToMatch,
  highlightMatches,
  matchingLines,
  stepToMatch,
  updateMatches,
} from './search';

function holder(html: string): HTMLElement {
  const element = document.createElement('div');
  element.innerHTML = html;
  document.body.append(element);
  return element;
}

function hitTexts(container: Element): string[] {
  return [...container.querySelectorAll('mark.hit')].map((hit) => hit.textContent ?? '');
}

/** Every text node below `root` with its parent's tag, to see splits and empty nodes. */
function textNodes(root: Node): string[] {
  const found: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    found.push(`${node.parentNode?.nodeName}:${(node as Text).data}`);
  }
  return found;
}

afterEach(() => {
  document.body.replaceChildren();
});

describe('matchingLines', () => {
  it.each([
    ['Foo', 'foo\nbar\nFOO baz fOo', [1, 3]],
    ['   ', 'a   b', []],
    ['', 'anything', []],
    ['  foo', 'foo\n  foo\nx  FOO', [2, 3]],
    ['foo ', 'foo\nfoo bar', [2]],
    ['bar', 'foo\r\nbar\r\nbaz\r\n', [2]],
    ['bar\r', 'bar\r\nbar', [1]],
    ['a\nb', 'a\nb', []],
    ['x', 'x', [1]],
    ['x', '\n\n\nx\n', [4]],
    ['ab', 'abab ab\nab', [1, 2]],
    ['İ', 'i\nİx', [2]],
    ['ß', 'STRASSE\nstraße', [2]],
    // Lower-cased alone, "ΟΣ" ends in a final sigma, and "ΟΣΑ" holds a plain one.
    ['ΟΣ', 'ΟΣΑ\nΟΔΟΣ', [1, 2]],
    ['ος', 'οσα\nx', [1]],
    ['οσ', 'οδος\nx', [1]],
  ])('%j in %j gives %j', (query, text, lines) => {
    expect(matchingLines(query, text)).toEqual(lines);
  });

  it('gives nothing when no document is open', () => {
    expect(matchingLines('foo', null)).toEqual([]);
    expect(matchingLines('foo', undefined)).toEqual([]);
  });
});

/** The plain search: walk the lines between hits one line feed at a time. */
function linesByScanning(query: string, documentText: string): number[] {
  if (query.trim() === '') return [];
  const needle = query.toLowerCase();
  if (needle.includes('\n')) return [];
  const text = documentText.toLowerCase();
  const lines: number[] = [];
  let line = 1;
  let lineStart = 0;
  for (let found = text.indexOf(needle); found !== -1; found = text.indexOf(needle, lineStart)) {
    for (let feed = text.indexOf('\n', lineStart); feed !== -1 && feed < found;) {
      line++;
      lineStart = feed + 1;
      feed = text.indexOf('\n', lineStart);
    }
    lines.push(line);
    const end = text.indexOf('\n', found);
    if (end === -1) break;
    line++;
    lineStart = end + 1;
  }
  return lines;
}

describe('matchingLines on whole documents', () => {
  const corpus = generateCorpus(256 * 1024);
  const documents: [string, string][] = [
    ['the generated document', corpus],
    ['another seed', generateCorpus(64 * 1024, 7)],
    ['no blank lines', withoutBlankLines(corpus)],
    ['CRLF line ends', corpus.replaceAll('\n', '\r\n')],
    ['a last line without its feed', corpus.trimEnd()],
    ['letters whose lower case is longer', corpus.replaceAll('i', 'İ').replaceAll('ss', 'ẞ')],
  ];
  // Every prefix of typed words, as the page searches each keystroke, and queries at the
  // edges: in every line, in none, markup, spaces, line ends.
  const typed = ['latency', 'render', 'İndex'].flatMap((word) =>
    [...word].map((_, end) => word.slice(0, end + 1)),
  );
  const queries = [
    ...typed,
    'e',
    ' ',
    ' the ',
    '```',
    '|',
    '$$',
    '#',
    '- [',
    'zzzq',
    '\r',
    '\n',
    'ß',
  ];

  it.each(documents)('%s: the same lines as the plain search', (_, text) => {
    for (const query of queries) {
      expect(matchingLines(query, text), JSON.stringify(query)).toEqual(
        linesByScanning(query, text),
      );
    }
  });
});

describe('highlightMatches', () => {
  it.each([
    ['foo FOO fOo', 'Foo', ['foo', 'FOO', 'fOo']],
    ['aaaa', 'aa', ['aa', 'aa']],
    ['aaa', 'aa', ['aa']],
    ['a foo b', ' foo', [' foo']],
    ['nothing here', '   ', []],
    // Lower-casing "İ" yields two units; the hit must still hold the written characters.
    ['İstanbul und istanbul', 'istanbul', ['istanbul']],
    ['xİy İ', 'i̇', ['İ', 'İ']],
  ])('in %j, %j marks %j', (html, query, hits) => {
    const container = holder(html);
    highlightMatches(container, query);
    expect(hitTexts(container)).toEqual(hits);
    expect(container.textContent).toBe(html);
  });

  it('finds an occurrence only within one text node', () => {
    const container = holder('<p>sea<b>rch</b> search</p>');
    highlightMatches(container, 'search');
    expect(container.innerHTML).toBe('<p>sea<b>rch</b> <mark class="hit">search</mark></p>');
  });

  it('skips text a reader does not see as document text', () => {
    const container = holder(
      '<style>.find { }</style><p>find</p>' +
        '<span class="katex"><span class="katex-mathml"><math><semantics><mi>find</mi>' +
        '<annotation encoding="application/x-tex">find</annotation></semantics></math></span>' +
        '<span class="katex-html">find</span></span>' +
        '<div class="mermaid-svg"><svg><style>#find{}</style><text>find</text></svg></div>' +
        '<button class="code-copy">find</button>',
    );
    highlightMatches(container, 'find');
    expect(hitTexts(container)).toHaveLength(3);
    expect(container.querySelectorAll('p mark, .katex-html mark, button mark')).toHaveLength(3);
  });

  it('clearing restores the text nodes exactly, and again after a second round', () => {
    const container = holder(
      '<h2 id="x">Alpha beta</h2><p>beta <em>BETA</em> gamma betabeta</p><pre><code>' +
        '<span class="hljs-keyword">beta</span> x</code></pre><p>no match</p>',
    );
    const before = container.innerHTML;
    const nodes = textNodes(container);
    for (const query of ['beta', 'a', 'beta']) {
      highlightMatches(container, query);
      expect(container.querySelectorAll('mark.hit').length).toBeGreaterThan(0);
      clearMatches(container);
      expect(container.innerHTML).toBe(before);
      expect(textNodes(container)).toEqual(nodes);
    }
  });

  it('replaces the previous hits when called again', () => {
    const container = holder('<p>one two one</p>');
    highlightMatches(container, 'one');
    highlightMatches(container, 'two');
    expect(hitTexts(container)).toEqual(['two']);
    highlightMatches(container, ' ');
    expect(hitTexts(container)).toEqual([]);
    expect(container.innerHTML).toBe('<p>one two one</p>');
  });
});

describe('goToMatch', () => {
  it('scrolls the n-th hit of the page to the centre, and nothing past the last', () => {
    const scrolled: [string, unknown][] = [];
    // jsdom has no layout; the real scrolling is checked in Chromium.
    Element.prototype.scrollIntoView = function (this: Element, options) {
      scrolled.push([this.textContent ?? '', options]);
    };
    try {
      const container = holder('<p>x1 x2</p><p>X3</p>');
      highlightMatches(container, 'x');
      goToMatch(container, 2);
      goToMatch(container, 3);
      goToMatch(container, -1);
      expect(scrolled).toEqual([['X', { behavior: 'smooth', block: 'center' }]]);
    } finally {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    }
  });
});

describe('stepToMatch', () => {
  /** Five hits in paragraphs 100 px high from `offset` down; jsdom has no layout of its own. */
  function fiveHits(offset: number) {
    const container = holder('<p>a x</p><p>b x</p><p>c x</p><p>d x</p><p>e x</p>');
    highlightMatches(container, 'x');
    [...container.querySelectorAll('mark.hit')].forEach((hit, i) => {
      hit.getBoundingClientRect = () => new DOMRect(0, offset + i * 100, 10, 20);
    });
    return container;
  }

  const current = (container: Element) =>
    [...container.querySelectorAll('mark.hit')].findIndex((hit) => hit.matches('.current'));

  // Steps from a fresh search, each row the position after every step; the view's top is 0.
  it.each([
    ['forwards from the top', 0, [1, 1, 1], [0, 1, 2]],
    ['backwards from the top, round past the start', 0, [-1, -1], [4, 3]],
    ['forwards round past the end', 0, [-1, 1, 1], [4, 0, 1]],
    ['forwards from the middle: the first hit below the view top', -250, [1], [3]],
    ['backwards from the middle: the last hit above it', -250, [-1], [2]],
  ])('%s', (_, offset, steps, positions) => {
    const scrolled: string[] = [];
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this.parentElement!.textContent!);
    };
    try {
      const container = fiveHits(offset);
      const landed = steps.map((step) => stepToMatch(container, step as 1 | -1));
      expect(landed).toEqual(positions.map((index) => ({ index, total: 5 })));
      expect(current(container)).toBe(positions.at(-1));
      expect(container.querySelectorAll('mark.current[aria-current="true"]')).toHaveLength(1);
      expect(scrolled).toHaveLength(steps.length);
    } finally {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    }
  });

  it('goes on from the last position when the hits were made anew, and answers null with none', () => {
    Element.prototype.scrollIntoView = () => {};
    try {
      const container = fiveHits(0);
      expect(stepToMatch(container, 1, 2)).toEqual({ index: 3, total: 5 });
      highlightMatches(container, 'x');
      expect(stepToMatch(container, -1, 3)).toEqual({ index: 2, total: 5 });
      highlightMatches(container, 'x');
      // A position past the hits there are now: from the view's top again.
      expect(stepToMatch(container, 1, 9)).toEqual({ index: 0, total: 5 });
      highlightMatches(container, 'nothing');
      expect(stepToMatch(container, 1, 2)).toBeNull();
    } finally {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    }
  });
});

describe('updateMatches', () => {
  /** Blocks 100 px high, one under the other, the view showing the first few. */
  function blocks(count: number): HTMLElement {
    const texts = Array.from({ length: count }, (_, i) =>
      i % 3 === 0 ? `<p>block ${i} with a Needle and <em>needle</em></p>` : `<p>block ${i}</p>`,
    );
    const container = holder(texts.join('\n'));
    [...container.children].forEach((block, i) => {
      block.getBoundingClientRect = () => new DOMRect(0, i * 100, 600, 100);
    });
    return container;
  }

  function wholePass(count: number, queries: string[]): string {
    const container = holder(blocks(count).innerHTML);
    for (const query of queries) highlightMatches(container, query);
    const html = container.innerHTML;
    container.remove();
    return html;
  }

  it('marks the blocks on screen at once and the rest over the next frames', async () => {
    const container = blocks(60);
    const update = updateMatches(container, 'needle');
    const marked = [...container.children].map((block) => block.querySelector('mark') !== null);
    // The view is 768 px high: blocks 0 to 7 are on screen.
    expect(marked.slice(0, 8)).toEqual([true, false, false, true, false, false, true, false]);
    expect(marked.slice(8).some(Boolean)).toBe(false);
    await update.done;
    expect(container.innerHTML).toBe(wholePass(60, ['needle']));
  }, 30_000);

  it('gives what one pass over everything gives, also when a newer query cuts it short', async () => {
    const container = blocks(120);
    await updateMatches(container, 'needle').done;
    const cut = updateMatches(container, 'block 1');
    cut.cancel();
    await cut.done;
    await updateMatches(container, 'needle and').done;
    expect(container.innerHTML).toBe(wholePass(120, ['needle', 'block 1', 'needle and']));
    await updateMatches(container, '').done;
    expect(container.innerHTML).toBe(wholePass(120, ['']));
  });

  it('finishes before goToMatch counts the hits of the page', () => {
    const container = blocks(200);
    const scrolled: string[] = [];
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this.parentElement!.textContent!);
    };
    try {
      updateMatches(container, 'needle');
      goToMatch(container, 100);
      expect(scrolled).toEqual(['block 150 with a Needle and needle']);
    } finally {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    }
  });
});

describe('letters whose lower case depends on context or is longer', () => {
  // Each row: the written line, the query, the hits marked in it, and whether the source
  // search counts the line. A hit always holds written characters, and the article marks a
  // line exactly when the source search lists it.
  it.each([
    ['İstanbul', 'i', ['İ'], true],
    ['İi', 'i', ['İ', 'i'], true],
    ['İİ', 'i̇i', ['İİ'], true],
    ['ΟΔΟΣ', 'ς', ['Σ'], true],
    ['xİ ΟΔΟΣ', 'ς', ['Σ'], true],
    ['xİ ΟΔΟΣ', 'οδος', ['ΟΔΟΣ'], true],
    ['xİ ΟΔΟΣ', 'σ', ['Σ'], true],
    ['ΣΑΣ ΟΔΟΣ', 'σας', ['ΣΑΣ'], true],
    ['ΟΣΑ ΟΔΟΣ', 'ΟΣ', ['ΟΣ', 'ΟΣ'], true],
    ['xİ ΟΣΑ', 'ΟΣ', ['ΟΣ'], true],
    ['οσα οδος', 'ος', ['οσ', 'ος'], true],
    ['straße STRASSE', 'ss', ['SS'], true],
  ])('in %j, %j marks %j', (line, query, hits, listed) => {
    const container = holder(`<p>${line}</p>`);
    highlightMatches(container, query);
    expect(hitTexts(container)).toEqual(hits);
    expect(container.textContent).toBe(line);
    expect(matchingLines(query, line)).toEqual(listed ? [1] : []);
    for (const hit of hitTexts(container)) expect(hit).not.toBe('');
  });

  it('scrolls to a hit that holds the character', () => {
    const container = holder('<p>İstanbul</p>');
    highlightMatches(container, 'i');
    let scrolled: string | undefined;
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled = this.textContent ?? '';
    };
    try {
      goToMatch(container, 0);
      expect(scrolled).toBe('İ');
    } finally {
      delete (Element.prototype as Partial<Element>).scrollIntoView;
    }
  });
});
