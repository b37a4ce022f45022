// axe-core in the page under test, and the findings it may leave standing.
import { readFile } from 'node:fs/promises';
import { requireFromUi } from '../../testkit/uiPackages.mjs';

// The page's policy refuses inline scripts, so a script tag cannot carry axe in; evaluated
// through the browser's debugging channel it runs without loosening that policy.
const AXE_SOURCE = await readFile(requireFromUi.resolve('axe-core/axe.min.js'), 'utf8');

/**
 * Runs axe-core over the whole page and answers its critical and serious findings as
 * {rule, impact, target, html, fg, bg, ratio}, one per offending element.
 */
export async function seriousFindings(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(AXE_SOURCE);
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations;
  });
  return violations
    .filter((violation) => violation.impact === 'critical' || violation.impact === 'serious')
    .flatMap((violation) =>
      violation.nodes.map((node) => {
        const data = node.any.find((check) => check.data?.fgColor)?.data ?? {};
        return {
          rule: violation.id,
          impact: violation.impact,
          target: node.target.join(' '),
          html: node.html.slice(0, 120),
          fg: data.fgColor ?? null,
          bg: data.bgColor ?? null,
          ratio: data.contrastRatio ?? null,
        };
      }),
    );
}
