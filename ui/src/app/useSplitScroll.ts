import { useEffect } from 'react';
import { articleLineAt, articleTopOf, sourceLineAt, sourceTopOf } from '../article/scrollMapping';
import { blockLines, type BlockLine } from '../article/sourceBlocks';
import { lineCount } from '../article/sourceInPieces';
import type { ViewMode } from './viewMode';

/** The pairing of blocks and lines, made again when the article's blocks changed. */
class BlockPairing {
  private blocks: readonly BlockLine[] = [];
  private article: Element | null = null;
  private children = -1;

  constructor(private readonly sourceText: string) {}

  of(article: Element): readonly BlockLine[] {
    const stale =
      article !== this.article ||
      article.childElementCount !== this.children ||
      (this.blocks.length > 0 && !this.blocks[0].element.isConnected);
    if (stale) {
      this.article = article;
      this.children = article.childElementCount;
      this.blocks = blockLines(article, this.sourceText);
    }
    return this.blocks;
  }
}

/** Scrolls `area` so that height `y` on screen comes to its top edge. */
function bringToTop(area: HTMLElement, y: number): void {
  area.scrollTop += y - area.getBoundingClientRect().top;
}

const atEnd = (area: HTMLElement) => area.scrollTop + area.clientHeight >= area.scrollHeight - 1;

/**
 * In split view, scrolling either side brings the other to the same part of the document:
 * the source line at the top of one comes to the top of the other. Applies while the
 * source pane scrolls by itself (not in the narrow window, where the two are stacked).
 */
export function useSplitScroll(viewMode: ViewMode, sourceText: string): void {
  useEffect(() => {
    if (viewMode !== 'split') return;
    const pairing = new BlockPairing(sourceText);
    const lines = Math.max(1, lineCount(sourceText));
    // Where each side was put by the other: its own scroll event then is not a reader's.
    const placed = new Map<HTMLElement, number>();
    let pending: HTMLElement | null = null;
    let frame = 0;

    const follow = (from: HTMLElement) => {
      const content = document.querySelector<HTMLElement>('main.content');
      const article = document.getElementById('vq-content');
      const pre = content?.querySelector<HTMLElement>('pre.source');
      if (!content || !article || !pre || getComputedStyle(pre).position !== 'sticky') return;
      const to = from === pre ? content : pre;
      if (from.scrollTop <= 0) to.scrollTop = 0;
      else if (atEnd(from)) to.scrollTop = to.scrollHeight;
      else {
        const lineBlocks = pre.querySelectorAll('.line:not(.continued)');
        const blocks = pairing.of(article);
        const y = from.getBoundingClientRect().top;
        if (from === pre) {
          const line = sourceLineAt(pre, lineBlocks, y);
          bringToTop(content, articleTopOf(article, blocks, lines, line));
        } else {
          const line = articleLineAt(article, blocks, lines, y);
          bringToTop(pre, sourceTopOf(pre, lineBlocks, line));
        }
      }
      placed.set(to, to.scrollTop);
    };

    const onScroll = (event: Event) => {
      const area = event.target;
      if (!(area instanceof HTMLElement)) return;
      if (!area.matches('main.content') && !area.matches('pre.source')) return;
      const expected = placed.get(area);
      placed.delete(area);
      if (expected !== undefined && Math.abs(area.scrollTop - expected) < 1) return;
      pending = area;
      if (frame === 0) {
        frame = requestAnimationFrame(() => {
          frame = 0;
          if (pending) follow(pending);
          pending = null;
        });
      }
    };
    window.addEventListener('scroll', onScroll, true);
    return () => {
      window.removeEventListener('scroll', onScroll, true);
      cancelAnimationFrame(frame);
    };
  }, [viewMode, sourceText]);
}
