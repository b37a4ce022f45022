import { eachInSlices } from '../eachInSlices';
import { CHECKBOX_SELECTOR, disableCheckbox } from './checkboxes';
import { CODE_COPY_SELECTOR, codeCopyWiring } from './codeCopy';
import { checkpoint, Outlived, type EnrichContext } from './context';
import { drawDiagrams } from './diagrams';
import { resolveImages } from './images';
import { tableWrapping } from './tables';

export type { EnrichContext } from './context';
export { prepareArticle } from './prepareArticle';
export { tableToTsv } from './tables';

/**
 * The copy buttons, tables and checkboxes, in document order. A long document holds
 * thousands of them; done in one task they held the page for most of a second, so they go
 * in slices between frames.
 */
function finishingSteps(container: Element, context: EnrichContext): (() => void)[] {
  const wireCopy = codeCopyWiring(context);
  const wrapTable = tableWrapping(context);
  const steps: (() => void)[] = [];
  for (const button of container.querySelectorAll<HTMLElement>(CODE_COPY_SELECTOR)) {
    steps.push(() => wireCopy(button));
  }
  for (const table of container.querySelectorAll('table')) steps.push(() => wrapTable(table));
  for (const box of container.querySelectorAll<HTMLInputElement>(CHECKBOX_SELECTOR)) {
    steps.push(() => disableCheckbox(box));
  }
  return steps;
}

/**
 * Brings inserted article HTML to life in place: diagrams, then images (each waited for in
 * turn), then copy buttons, tables and checkboxes. Resolves when every step has run, or as
 * soon as a newer fill of the container has outlived this run.
 */
export async function enrichDocument(
  container: Element,
  documentPath: string,
  context: EnrichContext,
): Promise<void> {
  try {
    await drawDiagrams(container, context);
    checkpoint(context);
    await resolveImages(container, documentPath, context);
    checkpoint(context);
    const isCurrent = context.isCurrent ?? (() => true);
    await eachInSlices(finishingSteps(container, context), (step) => step(), isCurrent);
  } catch (error) {
    if (!(error instanceof Outlived)) throw error;
  }
}
