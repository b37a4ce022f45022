import { describe, expect, it } from 'vitest';
import {
  breakCandidates,
  layoutWidth,
  pageContentHeight,
  pageCopies,
  pageGuards,
  pageRanges,
  sliceTops,
  type BlockBox,
  type Span,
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

/** Lines `height` px tall, `gap` px apart, from `top` to below `bottom`. */
function lineRun(top: number, bottom: number, height = 24, gap = 8): Span[] {
  const spans: Span[] = [];
  for (let y = top; y < bottom; y += height + gap) spans.push({ top: y, bottom: y + height });
  return spans;
}

describe('page ends between lines', () => {
  it.each([
    {
      name: 'a long paragraph ends a page in the gap above the line the page end would cut',
      lines: lineRun(0, 1500),
      headings: [],
      whole: [],
      // The line at 992-1016 would be cut at 1000: the page ends at 988, between 984 and 992.
      ends: [988, 1508],
    },
    {
      name: 'a page end inside a heading moves above it',
      lines: [...lineRun(0, 950), { top: 980, bottom: 1030 }, ...lineRun(1050, 1500)],
      headings: [{ top: 970, bottom: 1040 }],
      whole: [],
      // The heading and the line below it (970-1074) follow a gap from 952 to 970.
      ends: [961, 1508],
    },
    {
      name: 'a heading is not left alone at the foot of a page',
      lines: [...lineRun(0, 900), { top: 930, bottom: 980 }, ...lineRun(996, 1500)],
      headings: [{ top: 925, bottom: 985 }],
      whole: [],
      // The page end at 1000 falls in the first line after the heading: both go on.
      ends: [922.5, 1508],
    },
    {
      name: 'a code block crossing the page end is cut between its lines when it starts high',
      lines: [...lineRun(0, 300), ...lineRun(345, 1400, 18, 4)],
      headings: [],
      whole: [{ top: 330, bottom: 1410 }],
      // Its line at 983-1001 moves on; the line above ends at 979.
      ends: [981, 1508],
    },
    {
      name: 'a picture starting low moves whole to the next page',
      lines: [...lineRun(0, 700), { top: 720, bottom: 1100 }],
      headings: [],
      whole: [{ top: 720, bottom: 1100 }],
      ends: [708, 1508],
    },
    {
      name: 'a picture filling the page is cut where the page ends',
      lines: [{ top: 100, bottom: 1300 }],
      headings: [],
      whole: [{ top: 100, bottom: 1300 }],
      ends: [1000, 1508],
    },
    {
      name: 'a page end in a gap moves up to its middle, clear of the line above',
      lines: [...lineRun(0, 990), ...lineRun(1010, 1400)],
      headings: [],
      whole: [],
      ends: [997, 1508],
    },
    {
      name: 'a page end in the upper half of a gap stays where it is',
      lines: [...lineRun(0, 990), ...lineRun(1020, 1400)],
      headings: [],
      whole: [],
      // 1000 lies in the gap 984-1020: nothing is cut there, so the last line stays.
      ends: [1000, 1508],
    },
    {
      name: 'a table ending just above the page end stays on the page',
      lines: [...lineRun(0, 540), ...lineRun(566, 960), ...lineRun(1030, 1400)],
      headings: [],
      whole: [{ top: 560, bottom: 990 }],
      // The page end at 1000 lies in the gap 990-1030; the gap above the table is at 548.
      ends: [1000, 1508],
    },
  ])('$name', ({ lines, headings, whole, ends }) => {
    const guards = pageGuards(lines, headings, whole);
    expect(pageRanges([], 1508, P, guards).map((page) => page.end)).toEqual(ends);
  });

  it('keeps a keep-together candidate before any line', () => {
    const guards = pageGuards(lineRun(0, 1800), [], [{ top: 700, bottom: 1200 }]);
    expect(pageRanges([700], 1808, P, guards).map((page) => page.end)).toEqual([700, 1692, 1808]);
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
