import { describe, expect, it } from 'vitest';
import {
  breakCandidates,
  layoutWidth,
  pageContentHeight,
  pageCopies,
  pageRanges,
  sliceTops,
  type BlockBox,
} from './pdfLayout';

describe('layout width and page height', () => {
  it.each([
    [0, 746],
    [0.4, 746],
    [500, 620],
    [746.4, 746],
    [1500, 1100],
  ])('shown width %s lays out at %s', (shown, width) => {
    expect(layoutWidth(shown)).toBe(width);
  });

  it('holds 1075 px of layout per page at 746 px, in proportion elsewhere', () => {
    expect(pageContentHeight(746)).toBe(1075);
    expect(pageContentHeight(620)).toBe(893);
    expect(pageContentHeight(1100)).toBe(1585);
  });
});

const P = 1000;
const text = (top: number, height: number): BlockBox => ({ top, height, keepTogether: false });
const keep = (top: number, height: number): BlockBox => ({ top, height, keepTogether: true });

describe('page ends', () => {
  it('moves a table that crosses the page end to the next page', () => {
    const blocks = [text(0, 700), keep(700, 500), text(1200, 600)];
    const candidates = breakCandidates(blocks, P);
    expect(candidates).toEqual([700]);
    expect(pageRanges(candidates, 1808, P)).toEqual([
      { start: 0, end: 700 },
      { start: 700, end: 1700 },
      { start: 1700, end: 1808 },
    ]);
  });

  it('ignores a candidate in the first half of a page and cuts at the natural height', () => {
    const blocks = [text(0, 400), keep(400, 700), text(1100, 500)];
    const candidates = breakCandidates(blocks, P);
    // 400 is a candidate, but it lies in the first half of the first page.
    expect(candidates).toEqual([400]);
    expect(pageRanges(candidates, 1608, P)).toEqual([
      { start: 0, end: 1000 },
      { start: 1000, end: 1608 },
    ]);
  });

  it('takes no candidate from a block within a tenth of a page of the last one', () => {
    expect(breakCandidates([keep(50, 1200)], P)).toEqual([]);
    expect(breakCandidates([keep(700, 500), keep(750, 1000)], P)).toEqual([700]);
  });

  it('still cuts a keep-together block taller than a page', () => {
    const blocks = [text(0, 600), keep(600, 2500)];
    const candidates = breakCandidates(blocks, P);
    expect(candidates).toEqual([600]);
    expect(pageRanges(candidates, 3108, P).map((page) => page.end)).toEqual([
      600, 1600, 2600, 3108,
    ]);
  });

  it('gives a short document one page', () => {
    expect(pageRanges(breakCandidates([text(0, 300)], P), 308, P)).toEqual([
      { start: 0, end: 308 },
    ]);
    expect(pageRanges([], 1, P)).toEqual([{ start: 0, end: 1 }]);
  });
});

describe('assembling pages from slices', () => {
  it('covers the layout with 9000 px slices', () => {
    expect(sliceTops(9000)).toEqual([0]);
    expect(sliceTops(20000)).toEqual([0, 9000, 18000]);
  });

  it('copies a page within one slice in one piece', () => {
    expect(pageCopies({ start: 1000, end: 2075 }, 2)).toEqual([
      { slice: 0, sourceRow: 2000, rows: 2150, targetRow: 0 },
    ]);
  });

  it('joins a page that spans two slices from both', () => {
    expect(pageCopies({ start: 8500, end: 9575 }, 2)).toEqual([
      { slice: 0, sourceRow: 17000, rows: 1000, targetRow: 0 },
      { slice: 1, sourceRow: 0, rows: 1150, targetRow: 1000 },
    ]);
  });
});
