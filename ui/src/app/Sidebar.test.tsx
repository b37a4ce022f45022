import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it } from 'vitest';
import type { RenderResult } from '../render/types';
import { Sidebar } from './Sidebar';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function resultWith(count: number, prefix: string): RenderResult {
  const headings = Array.from({ length: count }, (_, i) => ({
    level: 2,
    id: `${prefix}-${i}`,
    text: `${prefix} ${i}`,
  }));
  return {
    html: '',
    frontMatter: { data: null, raw: '' },
    headings,
    mermaidCount: 0,
    diagnostics: [],
  };
}

const entries = (root: Element) =>
  [...root.querySelectorAll('nav.outline a')].map((a) => a.getAttribute('href'));

function sidebar(result: RenderResult) {
  return (
    <Sidebar
      language="en"
      renderResult={result}
      activeHeadingId={null}
      frontMatterOpen={false}
      toggleFrontMatter={() => {}}
      diagnostics={[]}
      sourceHits={[]}
      sourceText=""
      hidden={false}
      onJump={() => {}}
    />
  );
}

describe('the outline of a long document', () => {
  const host = document.createElement('div');
  const root = createRoot(host);
  afterEach(() => act(() => root.render(null)));

  it('shows a short outline at once and a long one over frames, ending with every entry', async () => {
    const short = resultWith(12, 'short');
    act(() => root.render(sidebar(short)));
    expect(entries(host)).toEqual(short.headings.map((h) => `#${h.id}`));

    const long = resultWith(1400, 'long');
    act(() => root.render(sidebar(long)));
    const first = entries(host).length;
    expect(first).toBeGreaterThan(0);
    expect(first).toBeLessThan(1400);
    for (let frame = 0; frame < 20 && entries(host).length < 1400; frame += 1) {
      await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
    }
    expect(entries(host)).toEqual(long.headings.map((h) => `#${h.id}`));

    // Another long outline starts small again instead of showing the old count of new entries.
    const other = resultWith(1400, 'other');
    act(() => root.render(sidebar(other)));
    expect(entries(host).length).toBe(first);
    expect(entries(host)[0]).toBe('#other-0');
  });
});
