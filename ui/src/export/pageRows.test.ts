import { describe, expect, it } from 'vitest';
import { pageRows } from './pageRows';

describe('pageRows', () => {
  // Device rows at scale 2; the slices are 9000 px (18000 rows) tall.
  it.each([
    {
      what: 'a page inside a slice starts at its rounded top',
      page: { start: 100.3, end: 1175.7 },
      total: 20000,
      rows: { from: 201, to: 2352, copies: [{ from: 201, rows: 2151, target: 0 }] },
    },
    {
      what: 'a page across a slice foot takes no row past that foot',
      page: { start: 8500.25, end: 9575.5 },
      total: 20000,
      rows: {
        from: 17001,
        to: 19151,
        copies: [
          { from: 17001, rows: 999, target: 0 },
          { from: 18000, rows: 1151, target: 1000 },
        ],
      },
    },
    {
      what: 'a page reaching into a short last slice ends at the layout foot',
      page: { start: 8000, end: 9004 },
      total: 9004,
      rows: {
        from: 16000,
        to: 18008,
        copies: [
          { from: 16000, rows: 2000, target: 0 },
          { from: 18000, rows: 8, target: 2000 },
        ],
      },
    },
  ])('$what', ({ page, total, rows }) => {
    expect(pageRows(page, total)).toEqual(rows);
  });

  it('answers null for a page without height', () => {
    expect(pageRows({ start: 500, end: 500 }, 2000)).toBeNull();
  });
});
