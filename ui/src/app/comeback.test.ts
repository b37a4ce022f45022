// Content that comes back after the page's process ended: the reader's view and place go on the
// new content before its render starts, and content that ended the page before is not rendered.
import { describe, expect, it } from 'vitest';
import type { PageRecord } from '../host';
import { markdownFile } from '../testSupport/standInHost';
import { applyComeback, comebackOf, sourceStandIn } from './comeback';
import {
  initialLifecycle,
  lifecycleReducer,
  shownViewMode,
  type Lifecycle,
  type LifecycleAction,
} from './documentLifecycle';
import { pageRecordOf } from './pageRecord';

const file = markdownFile('/docs/a.md', '# A\n');
const place = { anchorId: 'part-2', anchorOffset: 4, offset: 900 };
const record: PageRecord = { kind: 'document', path: file.path, view: 'split', ...place };

function opened(): { state: Lifecycle; dispatch: (action: LifecycleAction) => void } {
  const box = { state: lifecycleReducer(initialLifecycle('Ready'), { type: 'opened', file }) };
  return {
    get state() {
      return box.state;
    },
    dispatch: (action) => (box.state = lifecycleReducer(box.state, action)),
  };
}

describe('a comeback', () => {
  it('puts the view and the place on the new content and lets it render', () => {
    const run = opened();
    const generation = run.state.generation;
    expect(applyComeback(run.dispatch, generation, file.path, comebackOf(record, null))).toBe(
      false,
    );
    expect(shownViewMode(run.state)).toBe('split');
    expect(run.state.place).toEqual({ generation, place });
  });

  it('shows the source with the diagnostic instead of rendering', () => {
    const run = opened();
    const standIn = sourceStandIn('ended the view twice');
    expect(
      applyComeback(run.dispatch, run.state.generation, file.path, comebackOf(record, standIn)),
    ).toBe(true);
    expect(shownViewMode(run.state)).toBe('source');
    expect(run.state.renderPending).toBe(false);
    expect(run.state.shown?.result.diagnostics).toEqual([
      { severity: 'error', message: 'ended the view twice' },
    ]);
  });

  it('finds nothing to change once the reader has gone on to other content', () => {
    const run = opened();
    const stale = run.state.generation;
    run.dispatch({ type: 'closed' });
    applyComeback(run.dispatch, stale, file.path, comebackOf(record, null));
    expect(run.state.place).toBeNull();
  });
});

describe('the record the host keeps', () => {
  const at = { anchorId: 'x', anchorOffset: 0, offset: 10 };
  const base = initialLifecycle('Ready');
  it.each<[string, Lifecycle, PageRecord['kind']]>([
    ['the home screen', base, 'home'],
    ['an open document', { ...base, openFile: file }, 'document'],
    ['text on the paste screen, not yet previewed', { ...base, pastedText: '# typed' }, 'home'],
    ['previewed pasted text', { ...base, pastedText: '# P', renderPending: true }, 'pasted'],
    [
      'pasted text too long to keep',
      { ...base, pastedText: 'x'.repeat(2 * 1024 * 1024), renderPending: true },
      'home',
    ],
  ])('%s', (_, state, kind) => {
    expect(pageRecordOf(state, at).kind).toBe(kind);
  });

  it('carries the reader’s view, not a stand-in', () => {
    const state = { ...base, openFile: file, viewMode: 'split' as const, sourceFallback: true };
    expect(pageRecordOf(state, at)).toEqual({
      kind: 'document',
      path: file.path,
      view: 'split',
      ...at,
    });
  });
});
