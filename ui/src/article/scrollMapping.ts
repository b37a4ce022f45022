// The split view's two sides map onto each other through source lines: a block of the
// article starts on a known line, and each line of the source pane is a block of its own.
// Between two known places the position is interpolated, so a long code block or paragraph
// scrolls smoothly along its lines rather than in one jump.
import type { BlockLine } from './sourceBlocks';

/** A place in both documents: a source line (may be fractional) at a height on screen. */
interface Place {
  line: number;
  top: number;
}

const topOf = (element: Element) => element.getBoundingClientRect().top;

/** The index of the last of `count` items whose value is at most `limit`, or -1. */
function lastAtMost(count: number, value: (index: number) => number, limit: number): number {
  let low = 0;
  let high = count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (value(middle) <= limit) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}

function between(from: Place, to: Place, at: number, by: 'line' | 'top'): number {
  const other = by === 'line' ? 'top' : 'line';
  const span = to[by] - from[by];
  const share = span > 0 ? Math.min(1, Math.max(0, (at - from[by]) / span)) : 0;
  return from[other] + share * (to[other] - from[other]);
}

/** The article's blocks as places, with its top as line 1 and its bottom past the last line. */
function articlePlaces(article: Element, blocks: readonly BlockLine[], lines: number) {
  const box = article.getBoundingClientRect();
  const count = blocks.length + 2;
  const place = (index: number): Place => {
    if (index === 0) return { line: 1, top: box.top };
    if (index === count - 1) return { line: lines + 1, top: box.bottom };
    const { element, line } = blocks[index - 1];
    return { line, top: topOf(element) };
  };
  return { count, place };
}

/** The source line at height `y` of the article. */
export function articleLineAt(
  article: Element,
  blocks: readonly BlockLine[],
  lines: number,
  y: number,
): number {
  const { count, place } = articlePlaces(article, blocks, lines);
  const index = Math.max(
    0,
    lastAtMost(count, (n) => place(n).top, y),
  );
  return between(place(index), place(Math.min(count - 1, index + 1)), y, 'top');
}

/** The height on screen of source line `line` in the article. */
export function articleTopOf(
  article: Element,
  blocks: readonly BlockLine[],
  lines: number,
  line: number,
): number {
  const { count, place } = articlePlaces(article, blocks, lines);
  const index = Math.max(
    0,
    lastAtMost(count, (n) => place(n).line, line),
  );
  return between(place(index), place(Math.min(count - 1, index + 1)), line, 'line');
}

/** The numbered line blocks of the source pane, as places. */
function sourcePlaces(pre: Element, lineBlocks: ArrayLike<Element>) {
  const count = lineBlocks.length + 1;
  const place = (index: number): Place =>
    index < lineBlocks.length
      ? { line: index + 1, top: topOf(lineBlocks[index]) }
      : {
          line: index + 1,
          top: pre.getBoundingClientRect().top + pre.scrollHeight - pre.scrollTop,
        };
  return { count, place };
}

/** The source line at height `y` of the source pane. */
export function sourceLineAt(pre: Element, lineBlocks: ArrayLike<Element>, y: number): number {
  const { count, place } = sourcePlaces(pre, lineBlocks);
  const index = Math.max(
    0,
    lastAtMost(count, (n) => place(n).top, y),
  );
  return between(place(index), place(Math.min(count - 1, index + 1)), y, 'top');
}

/** The height on screen of source line `line` in the source pane. */
export function sourceTopOf(pre: Element, lineBlocks: ArrayLike<Element>, line: number): number {
  const { count, place } = sourcePlaces(pre, lineBlocks);
  const index = Math.max(0, Math.min(count - 1, Math.floor(line) - 1));
  return between(place(index), place(Math.min(count - 1, index + 1)), line, 'line');
}
