import type { MarkedOptions } from 'marked';
import type { HeadingEntry } from './types';

/** What one render collects while marked walks its document. */
export interface RenderState {
  /** Every heading in document order. */
  headings: HeadingEntry[];
  /** Base slug to the number of headings that produced it so far. */
  slugCounters: Map<string, number>;
  /** Mermaid sources in document order; a placeholder's `data-mermaid` is the index here. */
  diagrams: string[];
}

export function newRenderState(): RenderState {
  return { headings: [], slugCounters: new Map(), diagrams: [] };
}

// marked hands the options of a parse call to every renderer of that call, which lets one
// configured parser serve renders that each carry their own state.
interface StatefulOptions extends MarkedOptions {
  renderState?: RenderState;
}

/** Options for one synchronous parse whose renderers fill `state`. */
export function parseOptions(state: RenderState): MarkedOptions & { async: false } {
  const options: StatefulOptions & { async: false } = { async: false, renderState: state };
  return options;
}

/** The state of the parse that these renderer options belong to. */
export function renderStateOf(options: MarkedOptions): RenderState {
  const state = (options as StatefulOptions).renderState;
  if (!state) throw new Error('Markdown parsed without a render state');
  return state;
}
