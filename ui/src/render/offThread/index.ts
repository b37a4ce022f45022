// The article shows math typeset in the worker; its styles come with this entry as they come
// with the renderer's.
import 'katex/dist/katex.min.css';
import type { Diagnostic, RenderResult } from '../types';
import { BlockTooLarge } from '../worker/blockTooLarge';
import {
  canRenderOffThread,
  RENDER_BUDGET_MS,
  RenderCancelled,
  RenderOverBudget,
  releaseIdleWorker,
  renderProgressively,
  WorkerUnavailable,
  type MessagePace,
  type ProgressiveRender,
} from './progressiveRender';

export {
  type MessagePace,
  RENDER_BUDGET_MS,
  RenderCancelled,
  RenderOverBudget,
  releaseIdleWorker,
  type ProgressiveRender,
};

/** A render that is already complete: the article is filled from its HTML in one piece. */
function renderedHere(text: string): ProgressiveRender {
  const groups: string[] = [];
  const listeners = new Set<() => void>();
  let complete = false;
  // Loaded here only: with a worker the page's thread never needs the parser.
  const done = import('../renderMarkdown')
    .then(({ renderMarkdown }) => renderMarkdown(text))
    .then((result) => {
      groups.push(result.html);
      return result;
    });
  done
    .catch(() => {})
    .finally(() => {
      complete = true;
      listeners.forEach((listener) => listener());
    });
  return {
    groups,
    restarts: 0,
    get complete() {
      return complete;
    },
    whole: true,
    done,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    cancel() {},
  };
}

/**
 * Renders a document away from the page's thread where the page can start a worker, else
 * on it; either way `done` gives what `renderMarkdown` gives. `pace` spreads the handling of
 * the worker's messages over frames.
 */
export function renderDocument(text: string, pace?: MessagePace): ProgressiveRender {
  if (!canRenderOffThread() || workersUnavailable) return renderedHere(text);
  return withPageFallback(
    text,
    renderProgressively(text, window.__skvoRenderBudgetMs ?? RENDER_BUDGET_MS, pace),
  );
}

let workersUnavailable = false;

/**
 * The worker's render, or the page's own when no worker could be started here (an engine
 * or page setting that refuses workers): a document is then rendered on the page, in one
 * piece, rather than shown as source.
 */
function withPageFallback(text: string, first: ProgressiveRender): ProgressiveRender {
  let current = first;
  const listeners = new Set<() => void>();
  const notify = () => listeners.forEach((listener) => listener());
  first.subscribe(notify);
  const done = first.done.catch((error: unknown) => {
    if (!(error instanceof WorkerUnavailable)) throw error;
    workersUnavailable = true;
    current = renderedHere(text);
    current.subscribe(notify);
    return current.done;
  });
  done.catch(() => {});
  return {
    get groups() {
      return current.groups;
    },
    get restarts() {
      return current.restarts;
    },
    get complete() {
      return current.complete;
    },
    get whole() {
      return current.whole;
    },
    done,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    cancel: () => current.cancel(),
  };
}

declare global {
  interface Window {
    /**
     * Test hook: the render budget in milliseconds. A test of the slices on a slow or busy
     * machine lifts it so that the document is not shown as source instead.
     */
    __skvoRenderBudgetMs?: number;
  }
}

function sizeText(bytes: number): string {
  return bytes >= 1024 * 1024
    ? `${(bytes / (1024 * 1024)).toFixed(1)} MB`
    : `${Math.round(bytes / 1024)} KB`;
}

/**
 * The result shown for a document that could not be rendered: nothing rendered, and an
 * error saying why, while the viewer shows the document's source.
 */
export function unrenderedResult(error: unknown): RenderResult {
  const message =
    error instanceof RenderOverBudget
      ? `文档在 ${Math.round(error.budgetMs / 1000)} 秒内未能渲染完成，已改为显示源码`
      : error instanceof BlockTooLarge
        ? `文档中有一段内容过大（${sizeText(error.bytes)}），整段排版会让窗口停顿，已改为显示源码`
        : `文档无法渲染（${error instanceof Error ? error.message : String(error)}），已改为显示源码`;
  const diagnostic: Diagnostic = { severity: 'error', message };
  return {
    html: '',
    frontMatter: { data: null, raw: '' },
    headings: [],
    mermaidCount: 0,
    diagnostics: [diagnostic],
  };
}
