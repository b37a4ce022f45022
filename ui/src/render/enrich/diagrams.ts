import { diagramSource } from '../diagramRegistry';
import { checkpoint, type EnrichContext } from './context';
import { loadMermaid } from './mermaidLoader';

// Drawn SVG by theme and source: refilling the article with unchanged diagrams (a new
// language, the remote switch, a file saved with edits elsewhere) reuses the drawings.
const drawn = new Map<string, string>();
const CACHE_LIMIT = 200;

function cacheKey(theme: string, source: string): string {
  return `${theme}\u0000${source}`;
}

function remember(key: string, svg: string): void {
  drawn.delete(key);
  drawn.set(key, svg);
  if (drawn.size > CACHE_LIMIT) drawn.delete(drawn.keys().next().value!);
}

/** Forgets every cached drawing (tests start from nothing). */
export function forgetDrawnDiagrams(): void {
  drawn.clear();
}

function diagramMarkup(svg: string): string {
  return `<div class="mermaid-svg">${svg}</div>`;
}

function failureMarkup(source: string): string {
  const shown = source.replaceAll('&', '&amp;').replaceAll('<', '&lt;');
  return (
    '<details class="mermaid-error"><summary>⚠️ 图表渲染失败（点击查看源码）</summary>' +
    `<pre>${shown}</pre></details>`
  );
}

async function draw(source: string, index: number, theme: string): Promise<string | undefined> {
  const id = `mmd-${Date.now()}-${index}`;
  try {
    const mermaid = await loadMermaid();
    mermaid.initialize({
      startOnLoad: false,
      securityLevel: 'strict',
      theme: theme === 'dark' ? 'dark' : 'default',
    });
    return (await mermaid.render(id, source)).svg;
  } catch {
    // A failed render leaves Mermaid's scratch element (and its error drawing) in the page.
    document.getElementById(`d${id}`)?.remove();
    return undefined;
  }
}

/** Draws every diagram placeholder of the container in turn, in the page theme. */
export async function drawDiagrams(container: Element, context: EnrichContext): Promise<void> {
  const usedThisRun = new Set<string>();
  for (const block of container.querySelectorAll('[data-mermaid]')) {
    const index = Number(block.getAttribute('data-mermaid'));
    const source = diagramSource(index);
    if (!source) continue;
    const key = cacheKey(context.theme, source);
    const cached = drawn.get(key);
    // A drawing carries element ids; the same diagram twice in one article is drawn twice.
    if (cached !== undefined && !usedThisRun.has(key)) {
      usedThisRun.add(key);
      block.innerHTML = diagramMarkup(cached);
      continue;
    }
    const svg = await draw(source, index, context.theme);
    checkpoint(context);
    if (svg === undefined) {
      block.innerHTML = failureMarkup(source);
      continue;
    }
    usedThisRun.add(key);
    remember(key, svg);
    block.innerHTML = diagramMarkup(svg);
  }
}
