import { describe, expect, it } from 'vitest';
import { renderMarkdown } from '../render';
import { blockLines } from './sourceBlocks';

async function paired(text: string) {
  const article = document.createElement('article');
  article.innerHTML = (await renderMarkdown(text)).html;
  return blockLines(article, text).map(({ element, line }) => `${line}:${element.tagName}`);
}

describe('blockLines', () => {
  // Each block of the article with the source line it starts on.
  it.each([
    ['paragraphs and a heading', '# Title\n\nOne\ntwo\n\n\nThree\n', ['1:H1', '3:P', '7:P']],
    [
      'front matter, code and a list',
      '---\ntitle: x\n---\n# T\n\n```js\na\nb\n```\n\n- a\n- b\n',
      ['4:H1', '6:DIV', '11:UL'],
    ],
    ['raw HTML holding two elements', '<p>a</p><p>b</p>\n\nText\n', ['1:P', '1:P', '3:P']],
    [
      'footnotes, whose section is left without a line',
      'Text[^1]\n\n[^1]: Note\n\n## After\n',
      ['1:P', '5:H2'],
    ],
    ['a table and a rule', '| a |\n|---|\n| 1 |\n\n---\n\nEnd\n', ['1:TABLE', '5:HR', '7:P']],
  ])('%s', async (_, text, expected) => {
    expect(await paired(text)).toEqual(expected);
  });

  it('lexes footnotes again and again without disturbing them', async () => {
    const text = 'Text[^1]\n\n[^1]: Note\n\n## After\n';
    expect(await paired(text)).toEqual(await paired(text));
    expect((await renderMarkdown(text)).html).toContain('Note');
  });

  it('pairs the headings alone when the blocks do not pair up', async () => {
    const article = document.createElement('article');
    article.innerHTML = '<h1>A</h1><p>x</p><p>extra</p><h2>B</h2>';
    const lines = blockLines(article, '# A\n\nx\n\n## B\n').map(({ line }) => line);
    expect(lines).toEqual([1, 5]);
  });
});
