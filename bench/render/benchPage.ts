import { Marked } from 'marked';
import { renderMarkdown } from '../../ui/src/render/index';
import './phasesPage';

const plain = new Marked({ gfm: true });

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function time(work: () => unknown, runs: number): Promise<number> {
  await work();
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await work();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

declare global {
  interface Window {
    skvoBench(text: string, runs: number): Promise<{ renderer: number; marked: number }>;
  }
}

window.skvoBench = async (text, runs) => ({
  renderer: await time(() => renderMarkdown(text), runs),
  marked: await time(() => plain.parse(text, { async: false }), runs),
});
