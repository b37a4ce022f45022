import { afterEach, describe, expect, it } from 'vitest';
import { findAnchorHeading } from './findAnchorHeading';

// jsdom has no layout; each heading's top edge comes from its data-top attribute.
function articleWith(headings: Array<[tag: string, id: string, top: number]>): HTMLElement {
  const root = document.createElement('div');
  root.innerHTML =
    '<h2 id="outside" data-top="-10"></h2><article class="vq-content">' +
    headings.map(([tag, id, top]) => `<${tag} id="${id}" data-top="${top}"></${tag}>`).join('') +
    '</article>';
  for (const element of root.querySelectorAll<HTMLElement>('[data-top]')) {
    const top = Number(element.dataset.top);
    element.getBoundingClientRect = () => ({ top }) as DOMRect;
  }
  document.body.append(root);
  return root;
}

afterEach(() => document.body.replaceChildren());

describe('findAnchorHeading', () => {
  it.each([
    [
      'the last heading above the line',
      [
        ['h1', 'a', -300],
        ['h2', 'b', -20],
        ['h2', 'c', 200],
      ],
      'b',
    ],
    [
      'a heading exactly on the line counts',
      [
        ['h1', 'a', -300],
        ['h2', 'b', 80],
      ],
      'b',
    ],
    [
      'one pixel below the line does not',
      [
        ['h1', 'a', -300],
        ['h2', 'b', 81],
      ],
      'a',
    ],
    [
      'levels 4 to 6 are not anchors',
      [
        ['h2', 'a', -300],
        ['h4', 'b', 0],
      ],
      'a',
    ],
    [
      'on equal tops the earlier wins',
      [
        ['h2', 'a', 10],
        ['h3', 'b', 10],
      ],
      'a',
    ],
    ['nothing above the line', [['h1', 'a', 120]], null],
    ['no headings', [], null],
  ] as const)('%s', (_case, headings, expected) => {
    articleWith(headings.map(([tag, id, top]) => [tag, id, top]));
    expect(findAnchorHeading()).toBe(expected);
  });

  it('measures the line from the top of the scroll area', () => {
    const root = articleWith([
      ['h2', 'a', 40],
      ['h2', 'b', 112],
      ['h2', 'c', 129],
    ]);
    const area = document.createElement('main');
    area.className = 'content';
    area.getBoundingClientRect = () => ({ top: 48 }) as DOMRect;
    area.append(root.querySelector('.vq-content')!);
    root.append(area);
    expect(findAnchorHeading()).toBe('b');
  });

  it('finds nothing without an article', () => {
    expect(findAnchorHeading()).toBeNull();
  });
});
