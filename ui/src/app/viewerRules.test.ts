import { describe, expect, it } from 'vitest';
import { countWords } from './countWords';
import { fontScaleDown, fontScaleUp } from './fontScale';
import { formatSize } from './formatSize';
import { parseFontScale } from './storage';

describe('formatSize', () => {
  it.each([
    [0, '0.0 KB'],
    [1536, '1.5 KB'],
    [1048576, '1024.0 KB'],
    [1048577, '1.0 MB'],
    [5 * 1048576 + 104858, '5.1 MB'],
  ])('%i bytes → %s', (bytes, shown) => expect(formatSize(bytes)).toBe(shown));
});

describe('countWords', () => {
  it.each([
    ['Hello, 世界! 42', 4],
    ['héllo', 2],
    ['', 0],
    ['# Title\n\n- item_one **bold**', 4],
    ['かな 한글 Ünïcode', 2],
    ['---\ntitle: x\n---\n正文', 4],
    ['𠀀 ﹏ 龥 鿦', 1],
  ])('%j → %i', (text, words) => expect(countWords(text)).toBe(words));

  it('counts what the word pattern matches, on random text of every kind of character', () => {
    const WORD = /[\u4e00-\u9fa5]|[A-Za-z0-9]+/g;
    // Each edge of the ranges, the units beside them, and separators.
    const alphabet = [
      '/',
      '0',
      '9',
      ':',
      '@',
      'A',
      'Z',
      '[',
      '`',
      'a',
      'z',
      '{',
      ' ',
      '\n',
      'é',
      '\u4dff',
      '\u4e00',
      '\u9fa5',
      '\u9fa6',
      '\ud840',
      '\udc00',
      'か',
    ];
    let seed = 7;
    const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    for (let round = 0; round < 300; round += 1) {
      let text = '';
      for (let n = Math.floor(random() * 40); n > 0; n -= 1) {
        text += alphabet[Math.floor(random() * alphabet.length)];
      }
      expect(countWords(text), JSON.stringify(text)).toBe(text.match(WORD)?.length ?? 0);
    }
  });
});

describe('font scale steps', () => {
  const repeat = (step: (s: number) => number, from: number, times: number) => {
    const seen = [from];
    for (let i = 0; i < times; i += 1) seen.push(step(seen[seen.length - 1]));
    return seen;
  };

  it('goes up in tenths to 1.6 and stops there', () => {
    expect(repeat(fontScaleUp, 1, 9)).toEqual([1, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.6, 1.6, 1.6]);
  });

  it('goes down in tenths to 0.8 and stops there', () => {
    expect(repeat(fontScaleDown, 1, 4)).toEqual([1, 0.9, 0.8, 0.8, 0.8]);
  });

  it('takes the bound on the first step from a stored value above it', () => {
    expect(fontScaleUp(2)).toBe(1.6);
    expect(fontScaleDown(2)).toBe(1.9);
  });

  it.each([
    [null, 1],
    ['', 1],
    ['0', 1],
    ['abc', 1],
    ['Infinity', 1],
    ['1.1', 1.1],
    ['2', 2],
  ])('stored %j reads as %d', (stored, scale) => expect(parseFontScale(stored)).toBe(scale));
});
