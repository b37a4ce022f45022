// A CJK ideograph counts as one word; a run of ASCII letters and digits as another. Every
// other character (accented Latin letters, kana and Hangul included) only separates words.
const WORD = /[\u4e00-\u9fa5]|[A-Za-z0-9]+/g;

/** The word count the status line shows after a render. */
export function countWords(text: string): number {
  let count = 0;
  for (const match of text.matchAll(WORD)) if (match[0]) count += 1;
  return count;
}
