import type { RenderResult } from '../types';
import { assemblerFeed, freshNonce } from './assemblerFeed';
import type { RenderMessage } from '../worker/messages';

/**
 * How long the renderer may go without handing anything over before the document is shown
 * as source instead. Lexing a 1 MB document, the longest silent step of a realistic one,
 * takes about a second here in the desktop engine; five times that leaves room for a slow
 * or busy machine, and is still short enough that a reader facing a hostile file gets an
 * answer before they conclude that the program has hung. It counts from the last message,
 * not from the request: counted from the request, a long document that keeps arriving on a
 * busy machine would be shown as source only because its last blocks come after five seconds.
 */
export const RENDER_BUDGET_MS = 5000;

/** The document did not render within the budget. */
export class RenderOverBudget extends Error {
  constructor(readonly budgetMs: number) {
    super(`not rendered within ${budgetMs} ms`);
  }
}

/**
 * Waits between two turns of handling the worker's messages on the page's thread, so that a
 * frame can be painted in between (the page's own frame wait, handed in by its caller).
 */
export type MessagePace = () => Promise<void>;

// How long one turn may spend handling the worker's messages. Each completes a group to
// sanitise, tens of milliseconds of work for a long document. An engine may hand the page
// every message that has arrived before it paints the next frame (WebKitGTK does): handled
// as they came, six or seven of them held one frame back for a second and a half.
const MESSAGE_TURN_MS = 16;

/** The worker could not be started (or died before answering): the page renders itself. */
export class WorkerUnavailable extends Error {}

/** A render that was overtaken by a newer one or cancelled. */
export class RenderCancelled extends Error {
  constructor() {
    super('render cancelled');
  }
}

/**
 * One document rendered away from the page's thread. Its sanitised groups of top-level
 * blocks arrive in document order while the rest is still being rendered; `done` gives the
 * render result, equal to `renderMarkdown`'s for the same text.
 */
export interface ProgressiveRender {
  /** Sanitised groups so far; joined they are the start of the result's HTML. */
  readonly groups: readonly string[];
  /**
   * Counts the times the groups given out were voided (`groups` then starts again from
   * nothing): whatever was filled from them must be taken out.
   */
  readonly restarts: number;
  /** True once every group is in `groups` (or the render failed). */
  readonly complete: boolean;
  /**
   * Set when the groups given out must be dropped and the article filled from the
   * result's HTML in one piece (markup that no group boundary could contain).
   */
  readonly whole: boolean;
  readonly done: Promise<RenderResult>;
  /** Calls `listener` after each new group and at completion; answers an unsubscribe. */
  subscribe(listener: () => void): () => void;
  cancel(): void;
}

let idleWorker: Worker | undefined;

function takeWorker(): Worker {
  const worker =
    idleWorker ??
    new Worker(new URL('../worker/renderWorker.ts', import.meta.url), {
      type: 'module',
      name: 'skvo-render',
    });
  idleWorker = undefined;
  return worker;
}

function giveBack(worker: Worker): void {
  if (idleWorker) worker.terminate();
  else idleWorker = worker;
}

/**
 * Ends the worker kept for the next render: it holds on to everything the last document
 * left in its heap, which an idle worker never collects.
 */
export function releaseIdleWorker(): void {
  idleWorker?.terminate();
  idleWorker = undefined;
}

/** Whether this page can render away from its thread. */
export function canRenderOffThread(): boolean {
  return typeof Worker === 'function';
}

/**
 * Starts rendering `text` in a worker under the time budget. With a `pace`, the worker's
 * messages are handled a turn at a time with a wait in between; without, each as it comes.
 */
export function renderProgressively(
  text: string,
  budgetMs = RENDER_BUDGET_MS,
  pace?: MessagePace,
): ProgressiveRender {
  const nonce = freshNonce();
  const groups: string[] = [];
  const listeners = new Set<() => void>();
  let complete = false;
  let whole = false;
  let settle!: { resolve: (r: RenderResult) => void; reject: (e: unknown) => void };
  const done = new Promise<RenderResult>((resolve, reject) => (settle = { resolve, reject }));
  // Nobody may be waiting when it fails; the failure is still reported through `done`.
  done.catch(() => {});
  const notify = () => listeners.forEach((listener) => listener());
  let restarts = 0;
  const feed = assemblerFeed(
    nonce,
    (group) => {
      groups.push(group);
      notify();
    },
    () => {
      groups.length = 0;
      restarts += 1;
      notify();
    },
  );

  let worker: Worker | undefined = takeWorker();
  const end = (outcome: { result: RenderResult } | { error: unknown }, reusable: boolean) => {
    if (!worker) return;
    clearTimeout(timer);
    worker.onmessage = null;
    worker.onerror = null;
    if (reusable) giveBack(worker);
    else worker.terminate();
    worker = undefined;
    complete = true;
    if ('result' in outcome) settle.resolve(outcome.result);
    else settle.reject(outcome.error);
    notify();
  };
  const overBudget = () =>
    setTimeout(() => end({ error: new RenderOverBudget(budgetMs) }, false), budgetMs);
  let timer = overBudget();
  const handle = (message: RenderMessage) => {
    try {
      const finished = feed(message);
      if (!finished) return;
      if (finished.whole) {
        whole = true;
        groups.length = 0;
        groups.push(finished.last);
      } else if (finished.last !== '') groups.push(finished.last);
      end({ result: finished.result }, true);
    } catch (error) {
      end({ error }, message.kind === 'failed');
    }
  };
  // Messages arrived and not handled yet; emptied when the render ends. The budget counts
  // the worker's silence, so its clock is stopped while the page still has messages to
  // handle and starts again once it has none.
  const waiting: RenderMessage[] = [];
  let handling = false;
  const handleWaiting = async () => {
    handling = true;
    while (worker && waiting.length > 0) {
      const started = performance.now();
      do handle(waiting.shift()!);
      while (worker && waiting.length > 0 && performance.now() - started < MESSAGE_TURN_MS);
      // Messages that arrive meanwhile wait for the next turn, even the first of them.
      if (worker) await pace!();
    }
    waiting.length = 0;
    handling = false;
    if (worker) timer = overBudget();
  };
  worker.onmessage = (event: MessageEvent<RenderMessage>) => {
    clearTimeout(timer);
    if (!pace) {
      handle(event.data);
      if (worker) timer = overBudget();
      return;
    }
    waiting.push(event.data);
    if (!handling) void handleWaiting();
  };
  let answered = false;
  worker.addEventListener('message', () => (answered = true));
  worker.onerror = (event) => {
    const message = event.message || 'render worker failed';
    end({ error: answered ? new Error(message) : new WorkerUnavailable(message) }, false);
  };
  worker.postMessage({ text, nonce });

  return {
    groups,
    get restarts() {
      return restarts;
    },
    get complete() {
      return complete;
    },
    get whole() {
      return whole;
    },
    done,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    cancel: () => end({ error: new RenderCancelled() }, false),
  };
}
