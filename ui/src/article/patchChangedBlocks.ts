import { sameBlock } from './blockKeys';

// The most top-level nodes a patch takes out or puts in, as many as the first step of a
// whole swap puts in around the reader: more, and the swap's slices keep frames shorter.
const MOST_CHANGED_NODES = 60;

/** Where `fresh` differs from `old`: the nodes both start and end with in common. */
export function changedRange(old: Node[], fresh: Node[]) {
  let start = 0;
  while (start < old.length && start < fresh.length && sameBlock(old[start], fresh[start])) {
    start += 1;
  }
  let end = 0;
  while (
    end < old.length - start &&
    end < fresh.length - start &&
    sameBlock(old[old.length - 1 - end], fresh[fresh.length - 1 - end])
  ) {
    end += 1;
  }
  return { start, oldEnd: old.length - end, freshEnd: fresh.length - end };
}

/**
 * Brings a live article to a re-read document's content by replacing only the blocks that
 * came out differently, when they are few (an edit saved in an editor): the rest stays on
 * screen with its enrichment, the reader's view does not move outside the change, and a
 * long article is not laid out again. `restore` puts the reader back once the change is in.
 * Answers false, touching nothing, when too much changed.
 */
export function patchChangedBlocks(article: Element, fresh: Element, restore: () => void): boolean {
  const old = Array.from(article.childNodes);
  const next = Array.from(fresh.childNodes);
  const { start, oldEnd, freshEnd } = changedRange(old, next);
  if (oldEnd - start > MOST_CHANGED_NODES || freshEnd - start > MOST_CHANGED_NODES) return false;
  for (const node of old.slice(start, oldEnd)) node.remove();
  const before = old[oldEnd] ?? null;
  for (const node of next.slice(start, freshEnd)) article.insertBefore(node, before);
  // A re-read document reads its pictures again (one may have changed on disk meanwhile):
  // a block that stays but holds one gives way to its fresh twin, which the enrichment reads.
  const twins = (from: number, to: number, shift: number) => {
    for (let i = from; i < to; i += 1) {
      const kept = old[i];
      if (kept instanceof Element && kept.querySelector('img')) kept.replaceWith(next[i + shift]);
    }
  };
  twins(0, start, 0);
  twins(oldEnd, old.length, freshEnd - oldEnd);
  restore();
  return true;
}
