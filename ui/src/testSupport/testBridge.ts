// Stand-ins for the unit tests only: a host bridge that answers `read_asset` from a table,
// and a Mermaid that draws without layout. The real host and the real Mermaid are exercised
// by the desktop and Chromium tests.

export const PIXEL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

export interface FakeHost {
  calls: { mdPath: string; relPath: string }[];
  /** Holds answers back until `release` is called. */
  hold(): void;
  release(): void;
  remove(): void;
}

/** Installs a bridge whose `read_asset` knows the given relative paths. */
export function installFakeHost(known: Record<string, string>): FakeHost {
  const calls: FakeHost['calls'] = [];
  let held: (() => void)[] | undefined;
  const invoke = async (command: string, args?: Record<string, unknown>) => {
    if (command !== 'read_asset') throw 'no such command';
    const { mdPath, relPath } = args as { mdPath: string; relPath: string };
    calls.push({ mdPath, relPath });
    if (held) await new Promise<void>((resolve) => held!.push(resolve));
    if (mdPath === '' || !(relPath in known)) throw '资源不存在: ' + relPath;
    return { data_url: known[relPath] };
  };
  window.__SKVO_IPC__ = { invoke, listen: async () => () => {} };
  return {
    calls,
    hold: () => (held = []),
    release: () => {
      const waiting = held ?? [];
      held = undefined;
      for (const resolve of waiting) resolve();
    },
    remove: () => delete window.__SKVO_IPC__,
  };
}

/** Draws each diagram as an SVG that names its source, theme and id; fails on "fail". */
export function fakeMermaid() {
  let theme = 'default';
  const rendered: string[] = [];
  const render = async (id: string, source: string) => {
    rendered.push(`${theme}:${source}`);
    await Promise.resolve();
    if (source.includes('fail')) throw new Error('Parse error');
    return {
      svg: `<svg id="${id}" data-theme="${theme}"><style>#${id} text{}</style><text>${source}</text></svg>`,
    };
  };
  const initialize = (options: { theme?: string }) => {
    theme = options.theme ?? 'default';
  };
  const parse = async (source: string) => {
    await Promise.resolve();
    if (source.includes('fail')) throw new Error('Parse error');
    return { diagramType: 'flowchart', config: {} };
  };
  // A drawing with no nodes: no picture for the guard to find.
  const mermaidAPI = { getDiagramFromText: async () => ({ db: {} }) };
  return { initialize, parse, render, rendered, mermaidAPI };
}
