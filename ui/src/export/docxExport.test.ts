import { describe, expect, it } from 'vitest';
import { Packer } from 'docx';
import { renderMarkdown } from '../render';
import { assetPlaceholder } from '../article/enrich/placeholder';
import { docxBlocks, docxDocument } from './docxExport';
import { readDocx, w, wAttr, type ReadBlock, type ReadParagraph } from '../testSupport/readDocx';

const EMU_PER_PX = 9525;
// 1 × 1 PNG and the first bytes of a JPEG: enough for the writer, which reads no pixels.
const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==';
const JPEG = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAA==';

/** Exports an article of `content`: markup, or nodes put in as they stand (as the viewer does). */
async function exportArticle(
  content: string | Node[],
  sizes: Record<string, [number, number]> = {},
) {
  const article = document.createElement('article');
  article.className = 'vq-content';
  if (typeof content === 'string') article.innerHTML = content;
  else article.append(...content);
  document.body.append(article);
  // jsdom decodes no images; give the named ones the natural size a browser would report.
  for (const image of Array.from(article.querySelectorAll('img'))) {
    const [width, height] = sizes[image.alt] ?? [0, 0];
    Object.defineProperty(image, 'naturalWidth', { value: width });
    Object.defineProperty(image, 'naturalHeight', { value: height });
  }
  try {
    const bytes = new Uint8Array(
      await Packer.toArrayBuffer(docxDocument(await docxBlocks(article))),
    );
    return await readDocx(bytes);
  } finally {
    article.remove();
  }
}

async function exportMarkdown(markdown: string) {
  return exportArticle((await renderMarkdown(markdown)).html);
}

const paragraphs = (blocks: ReadBlock[]) =>
  blocks.filter((block): block is ReadParagraph => block.kind === 'p');

function imageSize(block: ReadBlock): [number, number] {
  const extent = block.xml.getElementsByTagNameNS('*', 'extent')[0];
  return [
    Number(extent.getAttribute('cx')) / EMU_PER_PX,
    Number(extent.getAttribute('cy')) / EMU_PER_PX,
  ];
}

describe('the Word walk', () => {
  it('gives a code block its label, a shaded one-cell table of lines and an empty paragraph', async () => {
    const { blocks } = await exportMarkdown('```js\nconst a = 1;\n\nb\n```\n');
    expect(blocks.map((block) => block.kind)).toEqual(['p', 'tbl', 'p']);
    expect((blocks[0] as ReadParagraph).text).toBe('js');
    const table = blocks[1];
    if (table.kind !== 'tbl') throw new Error('no table');
    // An empty line holds one space; the final line break adds no line.
    expect(table.rows).toEqual([['const a = 1;\n \nb']]);
    expect(wAttr(w(table.xml, 'tcPr')!, 'shd', 'fill')).toBe('F6F8FA');
    expect(wAttr(table.xml, 'rFonts', 'ascii')).toBe('Consolas');
    expect(wAttr(table.xml, 'sz', 'val')).toBe('19');
    expect((blocks[2] as ReadParagraph).text).toBe('');
  });

  it('marks task items and numbers nested lists from 1, indented a step deeper', async () => {
    const { blocks } = await exportMarkdown(
      '- [x] done\n- [ ] open\n  1. [ ] first\n  2. [ ] second\n\n1. one\n2. [ ] two\n',
    );
    const items = paragraphs(blocks).map((p) => [
      p.text.replace(/\s+/g, ' ').trim(),
      wAttr(p.xml, 'ind', 'left'),
    ]);
    expect(items).toEqual([
      ['• [x] done', '360'],
      ['• [ ] open', '360'],
      ['1. [ ] first', '720'],
      ['2. [ ] second', '720'],
      ['1. one', '360'],
      ['2. [ ] two', '360'],
    ]);
  });

  it('joins a two-paragraph quote into one grey italic paragraph', async () => {
    const [quote, ...rest] = paragraphs((await exportMarkdown('> one\n>\n> two\n')).blocks);
    expect(rest).toEqual([]);
    expect(quote.text.trim().replace(/\s+/g, ' ')).toBe('one two');
    const textRun = Array.from(quote.xml.getElementsByTagNameNS('*', 'r')).find((run) =>
      run.textContent?.includes('one'),
    )!;
    expect(wAttr(textRun, 'color', 'val')).toBe('57606A');
    expect(w(textRun, 'i')).not.toBeNull();
    expect(wAttr(quote.xml, 'ind', 'left')).toBe('420');
  });

  it('takes the visible text of inline math once', async () => {
    const [p] = paragraphs((await exportMarkdown('Inline $E = mc^2$ here.')).blocks);
    expect(p.text).toBe('Inline E=mc2 here.');
  });

  it('colours and underlines a link without making it a hyperlink', async () => {
    const [p] = paragraphs((await exportMarkdown('See [the site](https://example.com).')).blocks);
    expect(p.text).toBe('See the site.');
    expect(w(p.xml, 'hyperlink')).toBeNull();
    const link = Array.from(p.xml.getElementsByTagNameNS('*', 'r')).find(
      (run) => run.textContent === 'the site',
    )!;
    expect(wAttr(link, 'color', 'val')).toBe('0969DA');
    expect(wAttr(link, 'u', 'val')).toBe('single');
  });

  it('adds the rows of a table nested in a cell to the outer table, with bold shaded headers', async () => {
    const { blocks } = await exportArticle(
      '<table><tr><th>H</th></tr><tr><td>outer<table><tr><td>inner</td></tr></table></td></tr></table>',
    );
    expect(blocks.map((block) => block.kind)).toEqual(['tbl', 'p']);
    const table = blocks[0];
    if (table.kind !== 'tbl') throw new Error('no table');
    expect(table.rows).toEqual([['H'], ['outerinner', 'inner'], ['inner']]);
    const header = w(table.xml, 'tc')!;
    expect(w(header, 'b')).not.toBeNull();
    expect(wAttr(header, 'shd', 'fill')).toBe('EFF2F5');
  });

  it('gives an image-only paragraph just its picture, scaled to at most 560 px wide', async () => {
    const { blocks } = await exportArticle(
      `<p><img alt="wide" src="${PNG}"></p><p>Small <img alt="small" src="${JPEG}"></p>`,
      { wide: [1200, 900], small: [300, 200] },
    );
    expect(blocks.map((block) => (block.kind === 'p' ? block.text : 'table'))).toEqual([
      '',
      'Small ',
      '',
    ]);
    expect(imageSize(blocks[0])).toEqual([560, 420]);
    expect(blocks[1].xml.getElementsByTagNameNS('*', 'inline')).toHaveLength(0);
    expect(imageSize(blocks[2])).toEqual([300, 200]);
  });

  it('declares each picture as the type its bytes are', async () => {
    const { files } = await exportArticle(
      `<p><img alt="a" src="${PNG}"><img alt="b" src="${JPEG}"></p>`,
    );
    const media = [...files.keys()].filter((name) => name.startsWith('word/media/')).sort();
    expect(media.map((name) => name.split('.').pop())).toEqual(['png', 'jpg'].sort());
  });

  it('skips an image it cannot read', async () => {
    const { blocks } = await exportArticle(
      '<p>text <img alt="x" src="data:image/png;base64,@@"></p>',
    );
    expect(paragraphs(blocks).map((p) => p.text)).toEqual(['text ']);
  });

  it.each([
    [
      'a list item',
      '- Pass options, e.g.\n\n  ```javascript\n  const opt = {\n    custom: 1,\n  };\n  ```\n- next\n',
      ['• Pass options, e.g.', 'javascript', 'const opt = {\n  custom: 1,\n};', '', '• next'],
    ],
    [
      'a nested list item, raw pre',
      '1. one\n   - inner\n\n     <pre>a\n       b</pre>\n',
      ['1. one', '• inner', 'a\n  b', ''],
    ],
    [
      'a quote',
      '> Run it:\n>\n> ```sh\n> make -j2\n>   install\n> ```\n>\n> Then rest.\n',
      ['Run it: Then rest.', 'sh', 'make -j2\n  install', ''],
    ],
    [
      'a callout',
      '> [!NOTE]\n> Set it:\n>\n> ```\n> x = 1\n> ```\n',
      ['ℹ️ Note', 'Set it:', 'text', 'x = 1', ''],
    ],
  ])(
    'keeps a code block in %s as lines in a code table after its paragraph',
    async (_, markdown, expected) => {
      const { blocks } = await exportMarkdown(markdown);
      const texts = blocks.map((block) =>
        block.kind === 'p' ? block.text.replace(/\s+/g, ' ').trim() : block.rows[0][0],
      );
      expect(texts).toEqual(expected);
      const table = blocks.find((block) => block.kind === 'tbl')!;
      expect(wAttr(w(table.xml, 'tcPr')!, 'shd', 'fill')).toBe('F6F8FA');
    },
  );

  it.each([
    ['# Punycode.js ![Build status](https://img.shields.io/x.svg)', ['Punycode.js Build status']],
    ['# Title ![](https://img.shields.io/x.svg)', ['Title']],
    ['![A diagram](missing.png)', ['A diagram']],
    ['![](missing.png)', ['']],
    [`![](missing.png) ![shown](${PNG})`, ['']],
    ['- item ![dot](https://example.com/d.png)', ['• item dot']],
  ])('writes a picture not shown in %j as its alternative text', async (markdown, expected) => {
    const holder = document.createElement('div');
    holder.innerHTML = (await renderMarkdown(markdown)).html;
    for (const image of Array.from(holder.querySelectorAll('img:not([src^="data:"])'))) {
      image.replaceWith(assetPlaceholder(document, '🔒 Remote images blocked\nhttps://…', image));
    }
    // Put in as nodes: the box inside a paragraph would not survive a round through markup.
    const { blocks } = await exportArticle(Array.from(holder.childNodes));
    const texts = paragraphs(blocks).map((p) => p.text.replace(/\s+/g, ' ').trim());
    expect(texts).toEqual(expected);
  });

  it('keeps the whole text of an article that gives no block', async () => {
    const { blocks } = await exportArticle('  \n  ');
    expect(paragraphs(blocks).map((p) => p.text)).toEqual(['  \n  ']);
  });
});
