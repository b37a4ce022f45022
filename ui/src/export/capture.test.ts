import { describe, expect, it } from 'vitest';
import { canvasHasContent } from './capture';

/**
 * A white canvas of the given size with dark pixels at `ink`, read through the same
 * `getImageData` calls a real canvas answers (jsdom has no canvas of its own).
 */
function syntheticCanvas(width: number, height: number, ink: [number, number][]) {
  const pixels = new Uint8ClampedArray(width * height * 4).fill(255);
  for (const [x, y] of ink) pixels.fill(0, (y * width + x) * 4, (y * width + x) * 4 + 3);
  const context = {
    getImageData(x0: number, y0: number, w: number, h: number) {
      const data = new Uint8ClampedArray(w * h * 4);
      for (let y = 0; y < h; y += 1) {
        const from = ((y0 + y) * width + x0) * 4;
        data.set(pixels.subarray(from, from + w * 4), y * w * 4);
      }
      return { data };
    },
  };
  return { width, height, getContext: () => context } as unknown as HTMLCanvasElement;
}

describe('canvasHasContent', () => {
  // 400 × 400: rows 0, 10, 20, … are read, pixels 0, 10, …, 190 of each.
  it.each([
    ['a blank canvas', [], false],
    [
      'three dark samples',
      [
        [0, 0],
        [10, 0],
        [20, 10],
      ],
      false,
    ],
    [
      'four dark samples',
      [
        [0, 0],
        [10, 0],
        [20, 10],
        [190, 390],
      ],
      true,
    ],
    [
      'four dark pixels that are never sampled',
      [
        [5, 0],
        [0, 5],
        [250, 0],
        [15, 20],
      ],
      false,
    ],
  ] as [string, [number, number][], boolean][])('%s', (_, ink, expected) => {
    expect(canvasHasContent(syntheticCanvas(400, 400, ink))).toBe(expected);
  });

  it('counts a canvas it cannot read as holding content', () => {
    const tainted = {
      width: 100,
      height: 100,
      getContext: () => ({
        getImageData: () => {
          throw new DOMException('tainted', 'SecurityError');
        },
      }),
    } as unknown as HTMLCanvasElement;
    expect(canvasHasContent(tainted)).toBe(true);
  });
});
