import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderMarkdown } from '../renderMarkdown';
import { renderInBlocks } from '../worker/renderBlocks';
import type { RenderMessage, RenderRequest } from '../worker/messages';
import { RenderOverBudget, renderProgressively } from './progressiveRender';

/**
 * A worker that runs the real worker-side renderer at once and hands every message to the
 * page in one burst of tasks, as an engine does when the page's thread is behind: the page
 * then has all of them to handle before it could paint.
 */
class BurstWorker {
  onmessage: ((event: MessageEvent<RenderMessage>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  private readonly listeners: ((event: MessageEvent<RenderMessage>) => void)[] = [];

  addEventListener(_type: 'message', listener: (event: MessageEvent<RenderMessage>) => void) {
    this.listeners.push(listener);
  }

  postMessage(request: RenderRequest) {
    const messages: RenderMessage[] = [];
    renderInBlocks(request, (message) => messages.push(message));
    for (const message of messages) {
      setTimeout(() => {
        const event = new MessageEvent('message', { data: message });
        this.listeners.forEach((listener) => listener(event));
        this.onmessage?.(event);
      }, 0);
    }
  }

  terminate() {}
}

const DOCUMENT = Array.from(
  { length: 150 },
  (_, i) => `## Part ${i}\n\nText of part ${i} with **bold**, \`code\` and $x_${i}$.\n`,
).join('\n');

beforeEach(() => {
  vi.stubGlobal('Worker', BurstWorker);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('renderProgressively with a pace', () => {
  it('handles a burst of messages a turn at a time and gives the same result', async () => {
    let turns = 0;
    let handledBeforeTurn = 0;
    const handledPerTurn: number[] = [];
    const pace = () => {
      turns += 1;
      handledPerTurn.push(render.groups.length - handledBeforeTurn);
      handledBeforeTurn = render.groups.length;
      return new Promise<void>((resolve) => setTimeout(resolve, 1));
    };
    // A clock that moves 10 ms per reading: a turn ends after a message or two.
    let clock = 0;
    const now = vi.spyOn(performance, 'now').mockImplementation(() => (clock += 10));
    const render = renderProgressively(DOCUMENT, 60_000, pace);
    const result = await render.done;
    now.mockRestore();
    const expected = await renderMarkdown(DOCUMENT);
    expect(result).toEqual(expected);
    expect(render.groups.join('')).toBe(expected.html);
    expect(turns).toBeGreaterThan(3);
    expect(Math.max(...handledPerTurn)).toBeLessThanOrEqual(2);
  });

  it('counts the budget from the worker going silent, not while the page is behind', async () => {
    // On a clock of the test's own: one message a turn and 100 ms between turns, so the page
    // handles the last message long after the budget has passed since the worker sent it.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const pace = () => new Promise<void>((resolve) => setTimeout(resolve, 100));
    let clock = 0;
    const now = vi.spyOn(performance, 'now').mockImplementation(() => (clock += 20));
    let handled = 0;
    try {
      const render = renderProgressively(DOCUMENT, 600, pace);
      render.subscribe(() => (handled += 1));
      const outcome = render.done.then(
        () => 'rendered',
        (error: unknown) => (error instanceof RenderOverBudget ? 'over budget' : String(error)),
      );
      await vi.runAllTimersAsync();
      expect(await outcome).toBe('rendered');
      expect(handled * 100).toBeGreaterThan(600);
    } finally {
      now.mockRestore();
      vi.useRealTimers();
    }
  });
});
