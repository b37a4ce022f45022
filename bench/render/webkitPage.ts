import { Marked } from 'marked';
import { hasUnclosedFence } from '../../ui/src/render/fenceCheck';
import { splitFrontMatter } from '../../ui/src/render/frontMatter';
import { renderMarkdown } from '../../ui/src/render/index';
import { createMarkdownParser } from '../../ui/src/render/parser';
import { newRenderState, parseOptions } from '../../ui/src/render/renderState';
import { sanitizeHtml } from '../../ui/src/render/sanitize';
import { outcomeParser } from '../../ui/src/testSupport/parseOutcome';

// The page the WebKitGTK bench loads: it times one kind of work on one of the documents that
// the bench wrote beside it, the first call (cold: nothing compiled or cached yet in this
// page) apart from the median of the calls after it (warm).

type Kind = 'renderer' | 'marked' | 'renderer, marked lexing';

declare global {
  interface Window {
    SKVO_CORPUS: Record<string, string>;
    skvoTime(kind: Kind, size: string, runs: number): Promise<Timing>;
    skvoSameOutput(size: string): boolean;
  }
}

interface Timing {
  cold: number;
  warm: number;
  runs: number;
}

const plain = new Marked({ gfm: true });
let markedLexing: Marked | undefined;

// The renderer's own steps around a parser that keeps marked's lexing: the figure before
// the sticky rules, measured in the same page.
function renderWithMarkedLexing(text: string): string {
  markedLexing ??= createMarkdownParser('plain');
  const state = newRenderState();
  const { body } = splitFrontMatter(text);
  hasUnclosedFence(body);
  return sanitizeHtml(markedLexing.parse(body, parseOptions(state)), state.diagrams);
}

const WORK: Record<Kind, (text: string) => unknown> = {
  renderer: (text) => renderMarkdown(text),
  marked: (text) => plain.parse(text, { async: false }),
  'renderer, marked lexing': renderWithMarkedLexing,
};

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

window.skvoTime = async (kind, size, runs) => {
  const text = window.SKVO_CORPUS[size];
  const work = WORK[kind];
  let start = performance.now();
  await work(text);
  const cold = performance.now() - start;
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    start = performance.now();
    await work(text);
    samples.push(performance.now() - start);
  }
  return { cold, warm: median(samples), runs };
};

// The differential test runs in Node; this repeats its comparison in the engine measured.
window.skvoSameOutput = (size) => {
  const text = window.SKVO_CORPUS[size];
  const outputs = [createMarkdownParser('plain'), createMarkdownParser('sticky')].map((marked) =>
    JSON.stringify(outcomeParser(marked)(text)),
  );
  return outputs[0] === outputs[1];
};
