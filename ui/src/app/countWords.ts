// A CJK ideograph counts as one word; a run of ASCII letters and digits as another. Every
// other character (accented Latin letters, kana and Hangul included) only separates words.
// Read unit by unit rather than by matching /[\u4e00-\u9fa5]|[A-Za-z0-9]+/g: a match object
// per word cost the last frame of a 1 MB open 30-50 ms in the desktop engine.

const isIdeograph = (unit: number) => unit >= 0x4e00 && unit <= 0x9fa5;

const isAsciiWordUnit = (unit: number) =>
  (unit >= 0x30 && unit <= 0x39) ||
  (unit >= 0x41 && unit <= 0x5a) ||
  (unit >= 0x61 && unit <= 0x7a);

/** The word count the status line shows after a render. */
export function countWords(text: string): number {
  let count = 0;
  let inRun = false;
  for (let at = 0; at < text.length; at += 1) {
    const unit = text.charCodeAt(at);
    if (isAsciiWordUnit(unit)) {
      if (!inRun) count += 1;
      inRun = true;
    } else {
      if (isIdeograph(unit)) count += 1;
      inRun = false;
    }
  }
  return count;
}
