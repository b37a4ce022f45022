import { describe, expect, test } from 'vitest';
import {
  EMPTY_HISTORY,
  HISTORY_LIMIT,
  stepBack,
  stepForward,
  visited,
  type DocumentHistory,
  type HistoryEntry,
} from './documentHistory';

const at = (path: string, anchorId: string | null = null): HistoryEntry => ({
  path,
  place: { anchorId, anchorOffset: 0, offset: 0 },
});

describe('document history', () => {
  test('back and forward walk the documents left by links, each with its place', () => {
    // README -> guide -> changelog, then back twice and forward once.
    let history = visited(EMPTY_HISTORY, at('/d/README.md', 'links'));
    history = visited(history, at('/d/guide.md', 'install'));
    const back1 = stepBack(history, at('/CHANGELOG.md', 'v1'));
    expect(back1?.target).toEqual(at('/d/guide.md', 'install'));
    const back2 = stepBack(back1!.history, at('/d/guide.md', 'usage'));
    expect(back2?.target).toEqual(at('/d/README.md', 'links'));
    expect(stepBack(back2!.history, at('/d/README.md'))).toBeNull();
    const forward = stepForward(back2!.history, at('/d/README.md', 'top'));
    // The place noted when the reader went back, not the one of the first visit.
    expect(forward?.target).toEqual(at('/d/guide.md', 'usage'));
    expect(forward?.history.back).toEqual([at('/d/README.md', 'top')]);
    expect(forward?.history.forward).toEqual([at('/CHANGELOG.md', 'v1')]);
  });

  test('a link followed after going back drops what was ahead', () => {
    let history: DocumentHistory = visited(EMPTY_HISTORY, at('/a.md'));
    history = stepBack(history, at('/b.md'))!.history;
    expect(history.forward).toHaveLength(1);
    history = visited(history, at('/a.md'));
    expect(history).toEqual({ back: [at('/a.md')], forward: [] });
    expect(stepForward(history, at('/c.md'))).toBeNull();
  });

  test('each direction keeps the most recent documents within its limit', () => {
    let history = EMPTY_HISTORY;
    for (let i = 0; i < HISTORY_LIMIT + 5; i++) history = visited(history, at(`/${i}.md`));
    expect(history.back).toHaveLength(HISTORY_LIMIT);
    expect(history.back[0].path).toBe('/5.md');
    expect(stepBack(history, at('/now.md'))?.target.path).toBe(`/${HISTORY_LIMIT + 4}.md`);
  });
});
