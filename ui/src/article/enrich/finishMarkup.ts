import { CHECKBOX_SELECTOR, disableCheckbox } from './checkboxes';
import { CODE_COPY_SELECTOR, codeCopyWiring } from './codeCopy';
import type { EnrichContext } from './context';
import { tableWrapped, tableWrapping } from './tables';

// Elements already finished: the enrichment of the live article passes over them without
// touching them again.
const finished = new WeakSet<Element>();

/**
 * The copy buttons, tables and checkboxes of `root` not finished yet, in document order. The
 * article's markup is finished before it goes live (`prepareArticle`): wrapping a table in
 * the live article inserts a child into a parent of thousands, which makes the engine work
 * out the style of the whole article again. What comes here unfinished (markup put in some
 * other way) goes in slices between frames.
 */
export function finishingSteps(root: ParentNode, context: EnrichContext): (() => void)[] {
  const wireCopy = codeCopyWiring(context);
  const wrapTable = tableWrapping(context);
  const steps: (() => void)[] = [];
  const step = <T extends Element>(element: T, work: (element: T) => void) => {
    if (finished.has(element)) return;
    steps.push(() => {
      work(element);
      finished.add(element);
    });
  };
  for (const button of root.querySelectorAll<HTMLElement>(CODE_COPY_SELECTOR)) {
    step(button, wireCopy);
  }
  for (const table of root.querySelectorAll('table')) {
    if (!tableWrapped(table)) step(table, wrapTable);
  }
  for (const box of root.querySelectorAll<HTMLInputElement>(CHECKBOX_SELECTOR)) {
    step(box, disableCheckbox);
  }
  return steps;
}

/** Finishes the copy buttons, tables and checkboxes of markup that is not live yet. */
export function finishMarkup(root: ParentNode, context: EnrichContext): void {
  for (const step of finishingSteps(root, context)) step();
}
