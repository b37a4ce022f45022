import { describe, expect, it, vi } from 'vitest';
import { prepareArticle, type EnrichContext } from './enrich';
import { renderMarkdown } from '../render/index';
import { swapKeepingPlace } from './swapKeepingPlace';

const context: EnrichContext = { theme: 'light', language: 'en', allowRemoteImages: false };

const sections = Array.from({ length: 60 }, (_, i) =>
  [
    `## Part ${i}`,
    '',
    `Paragraph ${i} with $x_${i}$, \`code\` and a note.[^n${i}]`,
    '',
    i % 10 === 0 ? `| a | b |\n|---|---|\n| ${i} | - [ ] no |\n\n- [ ] task ${i}\n` : '',
    `[^n${i}]: Note ${i}.`,
    '',
  ].join('\n'),
);
const BASE = sections.join('\n');

/** The article a reader had on screen: prepared, live, and changed there (enrichment). */
async function liveArticle(markdown: string): Promise<HTMLElement> {
  const article = document.createElement('article');
  document.body.append(article);
  article.append(prepareArticle((await renderMarkdown(markdown)).html, context));
  for (const element of Array.from(article.children)) element.setAttribute('data-live', '');
  return article;
}

async function prepared(markdown: string): Promise<HTMLElement> {
  const fresh = document.createElement('div');
  fresh.append(prepareArticle((await renderMarkdown(markdown)).html, context));
  return fresh;
}

/** A reload with no heading to keep the reader at. */
function swapWithoutPlace(article: HTMLElement, fresh: HTMLElement): Promise<boolean> {
  return swapKeepingPlace(
    article,
    fresh,
    null,
    () => {},
    () => true,
  );
}

const EDITS: [string, (text: string) => string, boolean][] = [
  ['nothing changed', (text) => text, true],
  ['a paragraph appended', (text) => `${text}\nOne paragraph more.\n`, true],
  [
    'a word changed in the middle',
    (text) => text.replace('Paragraph 30 ', 'Paragraph thirty '),
    true,
  ],
  ['a section put in at the top', (text) => `# New start\n\nHello.\n\n${text}`, true],
  ['a list taken out', (text) => text.replace('- [ ] task 20\n', ''), true],
  ['a table row changed', (text) => text.replace('| 40 |', '| forty |'), true],
  // A heading that repeats a later one renames that one's id, and the blocks between change.
  ['a heading repeated early', (text) => `## Part 59\n\n${text}`, false],
  // A note added early numbers every later note anew.
  ['a note added at the top', (text) => `First.[^a]\n\n[^a]: A.\n\n${text}`, false],
  ['everything changed', (text) => text.replace(/Paragraph/g, 'Para'), false],
];

describe('a re-read article', () => {
  it.each(EDITS)('%s: equals the fresh article', async (_, edit, kept) => {
    const article = await liveArticle(BASE);
    const before = article.children.length;
    const fresh = await prepared(edit(BASE));
    const expected = (await prepared(edit(BASE))).innerHTML;
    const restore = vi.fn();
    await swapKeepingPlace(article, fresh, 'part-45', restore, () => true);
    expect(article.innerHTML.replaceAll(' data-live=""', '')).toBe(expected);
    expect(restore).toHaveBeenCalledTimes(1);
    const stayed = article.querySelectorAll(':scope > [data-live]').length;
    // Kept: the blocks outside the change are still the ones on screen; else all are new.
    if (kept) expect(stayed).toBeGreaterThanOrEqual(before - 6);
    else expect(stayed).toBe(0);
    article.remove();
  });

  it('gives a block that stays but holds a picture its fresh twin, to be read again', async () => {
    const text = `${BASE}\n![a picture](pic.png)\n\nThe end.\n`;
    const article = await liveArticle(text);
    const fresh = await prepared(text.replace('The end.', 'The very end.'));
    await swapWithoutPlace(article, fresh);
    expect(article.querySelector('img')?.closest('[data-live]')).toBeNull();
    expect(article.querySelectorAll(':scope > [data-live]').length).toBeGreaterThan(100);
    article.remove();
  });

  it('compares text between blocks as it is now, not as it was prepared', async () => {
    const article = await liveArticle('<div>\n\na\n\n</div>\n\nb');
    const fresh = await prepared('<div>\n\na\n\n</div>\n\nb');
    article.firstChild?.after(document.createTextNode(' joined'));
    await swapWithoutPlace(article, fresh);
    expect(article.textContent).not.toContain('joined');
    article.remove();
  });
});
