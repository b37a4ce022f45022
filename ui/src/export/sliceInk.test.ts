import { describe, expect, it } from 'vitest';
import { canvasHasContent } from './capture';
import { SliceInk, type StripReader } from './sliceInk';

const WIDTH = 620;
/** Columns kept of the layout: the blank test never reads past the first 200 pixels. */
const KEPT = 200;

/** The first 200 device pixels of every row of a white layout, dark at `ink` ([x, row]). */
function layoutPixels(total: number, ink: [number, number][]) {
  const rows = 2 * total;
  const pixels = new Uint8ClampedArray(KEPT * rows * 4).fill(255);
  for (const [x, y] of ink) pixels.fill(0, (y * KEPT + x) * 4, (y * KEPT + x) * 4 + 3);
  return { rows, pixels };
}

/** A slice canvas of the layout, as `canvasHasContent` reads it (jsdom has no canvas). */
function sliceCanvas(pixels: Uint8ClampedArray, firstRow: number, rows: number) {
  const context = {
    getImageData: (x: number, y: number, w: number, h: number) => {
      const data = new Uint8ClampedArray(w * h * 4);
      for (let row = 0; row < h; row += 1) {
        const from = ((firstRow + y + row) * KEPT + x) * 4;
        data.set(pixels.subarray(from, from + w * 4), row * w * 4);
      }
      return { data };
    },
  };
  return {
    width: 2 * WIDTH,
    height: rows,
    getContext: () => context,
  } as unknown as HTMLCanvasElement;
}

/** The rows [from, to) of the layout as a page capture's strip reader. */
function stripOf(pixels: Uint8ClampedArray, from: number): StripReader {
  return (width, rows) => {
    const data = new Uint8ClampedArray(width * rows * 4);
    for (let row = 0; row < rows; row += 1) {
      const start = (from + row) * KEPT * 4;
      data.set(pixels.subarray(start, start + width * 4), row * width * 4);
    }
    return data;
  };
}

/** What the tally says of the layout read page by page at `cuts` (device rows). */
function tallied(total: number, pixels: Uint8ClampedArray, cuts: number[]): string {
  const ink = new SliceInk(WIDTH, total);
  const ends = [...cuts, 2 * total];
  try {
    let from = 0;
    for (const end of ends) {
      ink.take(from, end - from, stripOf(pixels, from));
      from = end;
    }
    ink.finish();
    return 'content';
  } catch (error) {
    return (error as Error).message;
  }
}

/** What the slice-by-slice blank test said of the same layout. */
function slicewise(total: number, pixels: Uint8ClampedArray): string {
  for (let top = 0; top < total; top += 9000) {
    const rows = 2 * Math.min(9000, total - top);
    if (!canvasHasContent(sliceCanvas(pixels, 2 * top, rows))) return `blank chunk at ${top}`;
  }
  return 'content';
}

describe('SliceInk', () => {
  // One slice of 600 × 1240 device px: every 15th row is sampled, pixels 0, 10, … 190.
  // Two slices (9300 px): the second is 600 rows tall from row 18000.
  it.each([
    { what: 'a blank layout', total: 300, ink: [], cuts: [300], expected: 'blank chunk at 0' },
    {
      what: 'three samples with ink',
      total: 300,
      ink: [
        [0, 0],
        [10, 15],
        [20, 30],
      ],
      cuts: [20],
      expected: 'blank chunk at 0',
    },
    {
      what: 'four samples with ink, across two pages',
      total: 300,
      ink: [
        [0, 0],
        [10, 15],
        [20, 30],
        [190, 585],
      ],
      cuts: [16, 400],
      expected: 'content',
    },
    {
      what: 'ink between the sampled rows and pixels',
      total: 300,
      ink: [
        [1, 0],
        [5, 1],
        [0, 14],
        [11, 15],
        [199, 30],
      ],
      cuts: [],
      expected: 'blank chunk at 0',
    },
    {
      what: 'a blank second slice',
      total: 9300,
      ink: [
        [0, 0],
        [10, 0],
        [20, 0],
        [30, 0],
      ],
      cuts: [17990, 18010],
      expected: 'blank chunk at 9000',
    },
    {
      what: 'two slices with ink, read in pages that straddle the slice foot',
      total: 9300,
      ink: [
        [0, 0],
        [10, 0],
        [20, 0],
        [30, 0],
        [0, 18000],
        [0, 18015],
        [0, 18030],
        [0, 18045],
      ],
      cuts: [2150, 17990, 18020, 18040],
      expected: 'content',
    },
  ] as {
    what: string;
    total: number;
    ink: [number, number][];
    cuts: number[];
    expected: string;
  }[])('$what: $expected, as the slice canvases said', ({ total, ink, cuts, expected }) => {
    const { pixels } = layoutPixels(total, ink);
    expect(slicewise(total, pixels)).toBe(expected);
    expect(tallied(total, pixels, cuts)).toBe(expected);
  });

  it('counts pixels it cannot read as ink, as the slice test did', () => {
    const ink = new SliceInk(WIDTH, 300);
    ink.take(0, 600, () => {
      throw new Error('tainted');
    });
    expect(() => ink.finish()).not.toThrow();
  });

  it('judges a slice no page reached not at all, and one reached in part by what it saw', () => {
    const { pixels } = layoutPixels(300, []);
    const unread = new SliceInk(WIDTH, 300);
    expect(() => unread.finish()).not.toThrow();
    const partly = new SliceInk(WIDTH, 300);
    partly.take(0, 300, stripOf(pixels, 0));
    expect(() => partly.finish()).toThrow('blank chunk at 0');
  });
});
