// The first long document the program opened froze the window a third of a second longer
// than any later one: loading and compiling the renderer in the worker and the article code
// on the page, and the engine's first layout of formulas (their fonts) and highlighted code.
// A second open of the same document had none of it. So while the home screen waits, a short
// sample goes the same way, out of sight: rendered in the worker (which then stays, warm, for
// the next document), prepared as an article is, and laid out once.
import { afterNextFrame } from '../article/afterNextFrame';
import type { Language } from '../i18n';
import { loadArticleEnrichment, loadRendering } from './lazyModules';
import { WARMED_UP_MARK } from './timelineMarks';

// A hidden window paints no frames; the sample must not stay in the page until it shows.
const frameOrSoon = () => afterNextFrame({ evenWhenHidden: true });

/** How long the home screen is left alone after start before the warm-up begins. */
export const WARM_UP_DELAY_MS = 1000;

// Something of what most documents hold: the formula fonts of fractions, sums, roots and
// large delimiters, code in a few common languages, a table, a list, a callout, a footnote.
const SAMPLE = [
  '# Sample',
  '',
  'Text with *emphasis*, **strength**, `code`, a [link](#sample) and $e^{i\\pi} + 1 = 0$.[^1]',
  '',
  '$$',
  '\\sum_{k=1}^{n} \\frac{1}{k^2} \\leq \\int_0^\\infty \\sqrt{x}\\,\\mathrm{d}x',
  '\\quad \\left( \\begin{matrix} a & b \\\\ c & d \\end{matrix} \\right)',
  '\\quad \\mathbb{R} \\mathcal{A} \\mathfrak{g} \\boldsymbol{\\alpha}',
  '$$',
  '',
  '```js',
  'const answer = await fetch("/x").then((r) => r.json()); // comment',
  '```',
  '',
  '```python',
  'def f(x: int) -> str:',
  '    return f"{x}"',
  '```',
  '',
  '```bash',
  'echo "$HOME" | grep -v x',
  '```',
  '',
  '| a | b |',
  '| --- | ---: |',
  '| 1 | 2 |',
  '',
  '- [x] done',
  '- item',
  '',
  '> [!NOTE]',
  '> A note.',
  '',
  '[^1]: A footnote.',
].join('\n');

/**
 * Renders and lays out the sample once, unless `stillIdle` turns false on the way (a
 * document is being opened: the warm-up then leaves the engine to it).
 */
export async function warmUpRendering(stillIdle: () => boolean, language: Language): Promise<void> {
  // Without workers the sample would be rendered on the page's thread: no warm-up then.
  if (typeof Worker !== 'function' || !stillIdle()) return;
  const [rendering, enrich] = await Promise.all([loadRendering(), loadArticleEnrichment()]);
  if (!stillIdle()) return;
  let html: string;
  try {
    html = (await rendering.renderDocument(SAMPLE, frameOrSoon).done).html;
  } catch {
    return;
  }
  if (!stillIdle()) return;
  const box = document.createElement('div');
  box.className = 'vq-content';
  box.setAttribute('aria-hidden', 'true');
  box.inert = true;
  box.style.cssText =
    'position:fixed;top:0;left:0;width:40rem;visibility:hidden;pointer-events:none';
  // No diagram in the sample, so the theme changes nothing here.
  box.append(enrich.prepareArticle(html, { theme: 'light', language, allowRemoteImages: false }));
  document.body.append(box);
  void box.offsetHeight;
  await frameOrSoon();
  box.remove();
  performance.mark(WARMED_UP_MARK);
}
