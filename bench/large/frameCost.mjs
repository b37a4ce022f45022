// What one frame costs WebKitGTK once the 1 MB corpus document is in the real program's
// article, when the page changes a little at the article's end (off screen): a paragraph
// appended, or the last block's text changed, each frame, with the median and longest frame
// gap and the median of a forced layout after the append. The same append is measured again
// under a few style rules that take parts of the article out of painting or layout, which
// tells where that cost lies. Run under a display (SKVO_BENCH_ONLY=text runs the rows whose
// label holds that text):
//   xvfb-run -a -s "-screen 0 1280x800x24" node bench/large/frameCost.mjs
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { makeTempDir, startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { REALISTIC } from '../../testkit/inputs/largeDocuments.mjs';

const FRAMES = 10;
const VARIANTS = [
  ['no change', '', 'none'],
  ['a paragraph appended', '', 'append'],
  ['the last block text changed', '', 'text'],
  ['appended, formulas not painted', '.katex{visibility:hidden!important}', 'append'],
  ['appended, formulas taken out', '.katex{display:none!important}', 'append'],
  ['appended, formulas not stacking on their own', '.vq-content .katex{z-index:auto}', 'append'],
  ['appended, code blocks taken out', '.code-block,pre{display:none!important}', 'append'],
  ['appended, the scroller on its own layer', '.content{will-change:transform}', 'append'],
  ['appended, the sidebar taken out', '.sidebar{display:none!important}', 'append'],
  ['appended, each block contained', '.vq-content>*{contain:content}', 'append'],
  ['appended, formulas contained', '.vq-content .katex{contain:content}', 'append'],
  [
    'appended, off-screen blocks skipped',
    '.vq-content>*{content-visibility:auto;contain-intrinsic-size:auto 40px}',
    'append',
  ],
  [
    'appended, formulas drawn part not painted',
    '.katex-html{visibility:hidden!important}',
    'append',
  ],
  [
    'appended, off-screen formulas hidden by an observer',
    '.vq-content>.bench-off .katex-html{visibility:hidden}',
    'append',
    `
    const article = document.querySelector('article.vq-content');
    const blocks = Array.from(article.children).filter((b) => b.querySelector('.katex'));
    const observer = new IntersectionObserver((entries) => {
      for (const e of entries) e.target.classList.toggle('bench-off', !e.isIntersecting);
    }, { rootMargin: '100% 0px' });
    for (const b of blocks) { b.classList.add('bench-off'); observer.observe(b); }
    return blocks.length + ' of ' + article.childElementCount + ' blocks hold formulas';`,
  ],
  ['a paragraph appended, again', '', 'append'],
];

const PROBE = `
  const [change, frames, done] = arguments;
  const article = document.querySelector('article.vq-content');
  const gaps = [];
  const layouts = [];
  let last = performance.now();
  let n = 0;
  const median = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)] ?? 0;
  const frame = (now) => {
    gaps.push(now - last);
    last = now;
    if (change === 'append') {
      const paragraph = document.createElement('p');
      paragraph.textContent = 'probe ' + n;
      article.append(paragraph);
      const began = performance.now();
      void article.offsetHeight;
      layouts.push(performance.now() - began);
    } else if (change === 'text') article.lastElementChild.textContent = 'probe ' + n;
    n += 1;
    if (n < frames) requestAnimationFrame(frame);
    else done({ median: median(gaps), longest: Math.max(...gaps), layout: median(layouts) });
  };
  requestAnimationFrame(frame);`;

const STYLE = `
  let style = document.getElementById('bench-style');
  if (!style) {
    style = document.createElement('style');
    style.id = 'bench-style';
    document.head.append(style);
  }
  style.textContent = arguments[0];`;

const dir = makeTempDir('skvo-frame-cost-');
writeFileSync(join(dir, '1mb.md'), REALISTIC['1mb.md']());
const app = await startSkvo({ cwd: dir, args: [join(dir, '1mb.md')] });
try {
  await app.execute(`window.__skvoRenderBudgetMs = 600000;`);
  await waitFor(
    () =>
      app.execute(`const article = document.querySelector('article.vq-content');
        return !!article && article.childElementCount > 1000 &&
          article.getAttribute('aria-busy') === 'false';`),
    { timeoutMs: 600_000, what: 'the complete 1 MB article' },
  );
  console.log('WebKitGTK, the complete 1 MB article; per change: frame gap median / longest');
  const only = process.env.SKVO_BENCH_ONLY;
  for (const [label, css, change, setup] of VARIANTS) {
    if (only && !label.includes(only) && change !== 'none') continue;
    await app.execute(STYLE, css);
    if (setup) console.log(`  (${await app.execute(setup)})`);
    await new Promise((resolve) => setTimeout(resolve, 2500));
    const { median, longest, layout } = await app.executeAsync(PROBE, change, FRAMES);
    const layoutText = change === 'append' ? `, forced layout ${layout.toFixed(0)} ms` : '';
    console.log(
      `  ${label.padEnd(42)} ${median.toFixed(0)} / ${longest.toFixed(0)} ms${layoutText}`,
    );
  }
} finally {
  await app.close();
}
