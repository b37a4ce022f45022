import { eachInSlices } from '../eachInSlices';
import { checkpoint, Outlived, type EnrichContext } from './context';
import { drawDiagrams } from './diagrams';
import { finishingSteps } from './finishMarkup';
import { resolveImages } from './images';

export type { EnrichContext } from './context';
export { prepareArticle } from './prepareArticle';
export { tableToTsv } from './tables';

/** Runs `work`, ending quietly once a newer fill of the container has outlived it. */
async function untilOutlived(work: () => Promise<void>): Promise<void> {
  try {
    await work();
  } catch (error) {
    if (!(error instanceof Outlived)) throw error;
  }
}

/**
 * Brings inserted article HTML to life in place: diagrams, then images (each waited for in
 * turn), then copy buttons, tables and checkboxes. Resolves when every step has run, or as
 * soon as a newer fill of the container has outlived this run.
 */
export function enrichDocument(
  container: Element,
  documentPath: string,
  context: EnrichContext,
): Promise<void> {
  return untilOutlived(async () => {
    await drawDiagrams(container, context);
    checkpoint(context);
    await resolveImages(container, documentPath, context);
    checkpoint(context);
    const isCurrent = context.isCurrent ?? (() => true);
    await eachInSlices(finishingSteps(container, context), (step) => step(), isCurrent);
  });
}

/**
 * Draws the diagrams of an enriched article again, in the context's theme: the one part of
 * the enrichment a new theme changes. Resolves when all are drawn, or once outlived.
 */
export function redrawDiagrams(container: Element, context: EnrichContext): Promise<void> {
  return untilOutlived(() => drawDiagrams(container, context));
}
