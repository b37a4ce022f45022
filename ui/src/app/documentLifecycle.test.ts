// The host's answer to the watch and the render's end come in either order; the status bar
// must end on what happened last to the document, not on whichever answer came last.
import { describe, expect, it } from 'vitest';
import type { RenderResult } from '../render/types';
import { markdownFile } from '../testSupport/standInHost';
import { initialLifecycle, lifecycleReducer, type LifecycleAction } from './documentLifecycle';

const file = markdownFile('/docs/a.md', '# A\n');
const result = { html: '<h1>A</h1>' } as RenderResult;
const OPENED = '已打开 a.md（UTF-8，0.0 KB）';
const RENDERED = '渲染完成 3ms · 1 字';

function play(steps: (generation: number) => LifecycleAction[]): string {
  let state = lifecycleReducer(initialLifecycle('就绪'), { type: 'opened', file });
  for (const action of steps(state.generation)) state = lifecycleReducer(state, action);
  return state.statusText;
}

describe('the status after an open', () => {
  const watched = (generation: number): LifecycleAction => ({
    type: 'watched',
    generation,
    status: OPENED,
  });
  const rendered = (generation: number): LifecycleAction => ({
    type: 'rendered',
    generation,
    path: file.path,
    result,
    status: RENDERED,
  });
  const failed = (generation: number): LifecycleAction => ({
    type: 'renderFailed',
    generation,
    path: file.path,
    result,
  });
  it.each([
    ['the watch answered first', (g: number) => [watched(g), rendered(g)], RENDERED],
    ['the render done first', (g: number) => [rendered(g), watched(g)], RENDERED],
    ['a failed render, then the watch', (g: number) => [failed(g), watched(g)], OPENED],
    ['a watch of an older open', (g: number) => [watched(g - 1)], '就绪'],
  ])('%s', (_, steps, status) => {
    expect(play(steps)).toBe(status);
  });
});
