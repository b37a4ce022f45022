import { hasUnclosedFence } from '../../ui/src/render/fenceCheck';
import { splitFrontMatter } from '../../ui/src/render/frontMatter';
import { markdownParser } from '../../ui/src/render/parser';
import { newRenderState, parseOptions } from '../../ui/src/render/renderState';
import { sanitizeHtml } from '../../ui/src/render/sanitize';

declare global {
  interface Window {
    skvoPhases(text: string): Record<string, number>;
  }
}

// One pass through the renderer's steps with a clock around each, to see which step a
// change should target.
window.skvoPhases = (text) => {
  const times: Record<string, number> = {};
  const step = <T>(name: string, work: () => T): T => {
    const start = performance.now();
    const result = work();
    times[name] = performance.now() - start;
    return result;
  };
  const { body } = step('front matter', () => splitFrontMatter(text));
  step('fence check', () => hasUnclosedFence(body));
  const state = newRenderState();
  const html = step('parse + render', () => markdownParser().parse(body, parseOptions(state)));
  step('sanitise', () => sanitizeHtml(html, state.diagrams));
  times['output bytes'] = html.length;
  return times;
};
