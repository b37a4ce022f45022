import type { Mermaid } from 'mermaid';
import { diagramSource } from '../../render/diagramRegistry';
import { checkpoint, type EnrichContext } from './context';
import {
  picturesThatFetch,
  settingsThatFetch,
  sourceWithoutRemoteLoad,
  withGuardedLabels,
} from './diagramInput';
import { drawingWithoutRemoteLoad } from './diagramOutput';
import { loadMermaid } from './mermaidLoader';

// Drawn SVG by theme, remote switch and source: refilling the article with unchanged diagrams (a new
// language, the remote switch, a file saved with edits elsewhere) reuses the drawings.
const drawn = new Map<string, string>();
const CACHE_LIMIT = 200;

function cacheKey(theme: string, allowRemoteImages: boolean, source: string): string {
  return `${theme}\u0000${allowRemoteImages ? 'remote' : 'local'}\u0000${source}`;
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

// What Mermaid keeps out of directives whatever they say.
const SECURE_SETTINGS = [
  'secure',
  'securityLevel',
  'startOnLoad',
  'maxTextSize',
  'suppressErrorRendering',
  'maxEdges',
];

/** The nodes of `source` as Mermaid parses them (those of a flowchart; other kinds have none). */
async function parsedNodes(mermaid: Mermaid, source: string): Promise<Iterable<unknown>> {
  const { db } = await mermaid.mermaidAPI.getDiagramFromText(source);
  const vertices = (db as { getVertices?: () => unknown }).getVertices?.();
  if (vertices instanceof Map) return vertices.values();
  return typeof vertices === 'object' && vertices !== null ? Object.values(vertices) : [];
}

async function draw(
  source: string,
  index: number,
  context: EnrichContext,
): Promise<string | undefined> {
  const id = `mmd-${Date.now()}-${index}`;
  const settings = {
    startOnLoad: false,
    securityLevel: 'strict' as const,
    theme: context.theme === 'dark' ? ('dark' as const) : ('default' as const),
    secure: SECURE_SETTINGS,
  };
  try {
    const mermaid = await loadMermaid();
    mermaid.initialize(settings);
    if (context.allowRemoteImages) {
      return drawingWithoutRemoteLoad((await mermaid.render(id, source)).svg, true);
    }
    const guarded = sourceWithoutRemoteLoad(source);
    const parsed = await mermaid.parse(guarded);
    const refused = parsed ? settingsThatFetch(parsed.config) : [];
    // A picture the source still names in a spelling the guard does not rewrite: the diagram
    // is not drawn rather than drawn with a fetch.
    if (picturesThatFetch(await parsedNodes(mermaid, guarded)).length > 0) return undefined;
    mermaid.initialize({ ...settings, secure: [...SECURE_SETTINGS, ...refused] });
    const { svg } = await withGuardedLabels(() => mermaid.render(id, guarded));
    return drawingWithoutRemoteLoad(svg, false);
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
    const key = cacheKey(context.theme, context.allowRemoteImages, source);
    const cached = drawn.get(key);
    // A drawing carries element ids; the same diagram twice in one article is drawn twice.
    if (cached !== undefined && !usedThisRun.has(key)) {
      usedThisRun.add(key);
      block.innerHTML = diagramMarkup(cached);
      continue;
    }
    const svg = await draw(source, index, context);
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
