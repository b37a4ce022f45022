// In-document search: hits are `mark.hit` elements in the article, and nothing else keeps a
// list of them; the matching source lines are computed separately from the document text.
import { afterNextFrame } from './afterNextFrame';

const HIT_SELECTOR = 'mark.hit';

// Text a reader does not see as document text. A hit there would be counted but invisible,
// and an HTML `mark` inside SVG or MathML is not drawn at all, so the text around it would
// vanish (diagram labels, KaTeX's hidden annotation).
const UNSEEN_TEXT = 'style, script, noscript, template, textarea, svg, math, .katex-mathml';

/** Removes every hit below `container` and merges the text back as it was. */
export function clearMatches(container: Element): void {
  const hits = container.querySelectorAll(HIT_SELECTOR);
  if (hits.length === 0) return;
  const parents = new Set<Node>();
  for (const hit of hits) {
    const parent = hit.parentNode;
    if (!parent) continue;
    parent.insertBefore(hit.ownerDocument.createTextNode(hit.textContent ?? ''), hit);
    hit.remove();
    parents.add(parent);
  }
  for (const parent of parents) parent.normalize();
}

// Greek writes sigma as ς at the end of a word and σ elsewhere, and lower-casing chooses by
// context: "ΟΣ" gives "ος" but "ΟΣΑ" gives "οσα". Both count as one letter, in the text and
// in the query alike, so an upper-case query finds the letter wherever it stands.
const FINAL_SIGMA = /ς/g;

/** `text` as search compares it: lower-cased as a whole, every sigma the same letter. */
export function searchFolded(text: string): string {
  return text.toLowerCase().replace(FINAL_SIGMA, 'σ');
}

/**
 * The whole text folded at once (`searchFolded`, as the source search sees it), and for each
 * of its UTF-16 units the written character it came from: lower-casing
 * may lengthen a character ("İ" becomes two units), and a hit must then still hold whole
 * written characters.
 */
interface Lowered {
  lower: string;
  /** Where the written character of each unit of `lower` starts in the text. */
  start: number[];
  /** Where it ends. */
  end: number[];
}

function lowered(text: string): Lowered | undefined {
  const lower = searchFolded(text);
  if (lower.length === text.length) return undefined;
  const start: number[] = [];
  const end: number[] = [];
  let at = 0;
  for (const char of text) {
    // Lower-casing one character gives as many units as the same character in context.
    for (let unit = char.toLowerCase().length; unit > 0; unit--) {
      start.push(at);
      end.push(at + char.length);
    }
    at += char.length;
  }
  return start.length === lower.length ? { lower, start, end } : undefined;
}

function markedPieces(text: string, query: string, doc: Document): Node[] {
  const map = lowered(text);
  const lower = map?.lower ?? searchFolded(text);
  // A hit runs from the start of the character holding its first unit to the end of the one
  // holding its last, so it always covers at least one written character.
  const startOf = (unit: number) => (map ? map.start[unit] : unit);
  const endOf = (unit: number) => (map ? map.end[unit] : unit + 1);
  const pieces: Node[] = [];
  let from = 0;
  const next = (found: number) => lower.indexOf(query, found + query.length);
  for (let found = lower.indexOf(query); found !== -1; found = next(found)) {
    const start = Math.max(startOf(found), from);
    const end = endOf(found + query.length - 1);
    // Two hits within one written character: the first holds it.
    if (end <= start) continue;
    if (start > from) pieces.push(doc.createTextNode(text.slice(from, start)));
    const hit = doc.createElement('mark');
    hit.className = 'hit';
    hit.textContent = text.slice(start, end);
    pieces.push(hit);
    from = end;
  }
  if (from < text.length) pieces.push(doc.createTextNode(text.slice(from)));
  return pieces;
}

/**
 * Marks every case-insensitive occurrence of `query` in the text of `container` as a
 * `mark.hit`, after removing the previous hits. An empty or blank query only clears.
 */
export function highlightMatches(container: Element, query: string): void {
  clearMatches(container);
  if (query.trim() === '') return;
  const needle = searchFolded(query);
  const doc = container.ownerDocument;
  // Collect first: replacing nodes during the walk would disturb it.
  const found: Text[] = [];
  const walker = doc.createTreeWalker(container, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node as Text;
    if (!searchFolded(text.data).includes(needle)) continue;
    if (text.parentElement?.closest(UNSEEN_TEXT)) continue;
    found.push(text);
  }
  for (const text of found) text.replaceWith(...markedPieces(text.data, needle, doc));
}

/** A highlighting update that finishes over several frames. */
export interface MatchUpdate {
  /** Resolves when every part of the container shows the new hits, or on `cancel`. */
  done: Promise<void>;
  /** Stops where it is; parts not reached yet keep their earlier hits. */
  cancel(): void;
  /** Finishes at once. */
  flush(): void;
}

// Work of one frame after the first, in milliseconds: the page stays responsive while a
// query that occurs all over a long document is marked.
const SLICE_MS = 8;

/** Per container, the updates still under way. */
const unfinishedIn = new WeakMap<Element, Set<MatchUpdate>>();

function unfinished(container: Element): Set<MatchUpdate> {
  let updates = unfinishedIn.get(container);
  if (!updates) {
    updates = new Set();
    unfinishedIn.set(container, updates);
  }
  return updates;
}

function viewportHeight(doc: Document): number {
  return doc.defaultView?.innerHeight || doc.documentElement.clientHeight || 0;
}

/** The index of the first of `blocks` (in vertical order) for which `past` holds. */
function firstWhere(blocks: Element[], past: (box: DOMRect) => boolean): number {
  let low = 0;
  let high = blocks.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (past(blocks[middle].getBoundingClientRect())) high = middle;
    else low = middle + 1;
  }
  return low;
}

/**
 * Re-highlights `container` for `query` block by block: the blocks on screen at once, the
 * rest in slices over the following frames. Each top-level block is cleared and highlighted
 * by itself, which gives the same article as `highlightMatches` over the whole container,
 * since no text node spans two blocks; blocks with no hits and no occurrence stay untouched.
 */
export function updateMatches(container: Element, query: string): MatchUpdate {
  let finish!: () => void;
  const done = new Promise<void>((resolve) => (finish = resolve));
  const loose = [...container.childNodes].some((node) =>
    node.nodeType === Node.TEXT_NODE
      ? (node as Text).data.trim() !== ''
      : node instanceof Element && node.matches(HIT_SELECTOR),
  );
  if (loose) {
    // Text outside any block: one pass over everything.
    highlightMatches(container, query);
    finish();
    return { done, cancel: () => {}, flush: () => {} };
  }
  const needle = query.trim() === '' ? undefined : searchFolded(query);
  const blocks = [...container.children];
  const height = viewportHeight(container.ownerDocument);
  const first = firstWhere(blocks, (box) => box.bottom > 0);
  const end = Math.max(
    first,
    firstWhere(blocks, (box) => box.top >= height),
  );
  const order = [...blocks.slice(first, end), ...blocks.slice(end), ...blocks.slice(0, first)];
  let next = 0;
  let stopped = false;
  const step = (block: Element) => {
    const stale = block.querySelector(HIT_SELECTOR) !== null;
    if (stale || (needle && searchFolded(block.textContent ?? '').includes(needle))) {
      highlightMatches(block, query);
    }
  };
  const stop = () => {
    stopped = true;
    unfinished(container).delete(update);
    finish();
  };
  const slice = () => {
    if (stopped) return;
    const until = performance.now() + SLICE_MS;
    while (next < order.length && performance.now() < until) step(order[next++]);
    if (next < order.length) void afterNextFrame().then(slice);
    else stop();
  };
  const update: MatchUpdate = {
    done,
    cancel: stop,
    flush() {
      while (next < order.length) step(order[next++]);
      stop();
    },
  };
  // What the reader sees gets its hits before the next paint, whatever it costs.
  while (next < end - first) step(order[next++]);
  if (next < order.length) {
    unfinished(container).add(update);
    void afterNextFrame().then(slice);
  } else {
    finish();
  }
  return update;
}

/**
 * Scrolls the n-th hit in `container` (0-based, document order) to the middle of the view.
 */
export function goToMatch(container: Element, n: number): void {
  if (!Number.isInteger(n) || n < 0) return;
  // The n-th hit counts every hit of the container, so updates still under way finish first.
  for (const update of [...unfinished(container)]) update.flush();
  const hit = container.querySelectorAll(HIT_SELECTOR)[n];
  hit?.scrollIntoView({ behavior: 'smooth', block: 'center' });
}

const CURRENT = 'current';

/** Where the reader stands among the hits: `index` is 0-based, of `total`. */
export interface MatchPosition {
  index: number;
  total: number;
}

/**
 * Moves the current hit one step forwards (`step` 1) or backwards (-1), round past either
 * end, marks it and scrolls it to the middle of the view. Without a current hit (none yet,
 * or the article was filled anew) it goes on from `last`, the index the previous step
 * answered, or else from the first hit below the view's top (the last above it, backwards).
 * Answers the new position, or null when the container holds no hits.
 */
export function stepToMatch(container: Element, step: 1 | -1, last?: number): MatchPosition | null {
  for (const update of [...unfinished(container)]) update.flush();
  const hits = [...container.querySelectorAll(HIT_SELECTOR)];
  const total = hits.length;
  if (total === 0) return null;
  const marked = hits.findIndex((hit) => hit.classList.contains(CURRENT));
  let index: number;
  if (marked !== -1) index = marked + step;
  else if (last !== undefined && last < total) index = last + step;
  else {
    const scroller = container.closest('.content') ?? container;
    const viewTop = Math.max(0, scroller.getBoundingClientRect().top);
    const below = firstWhere(hits, (box) => box.top >= viewTop);
    index = step === 1 ? below : below - 1;
  }
  index = (index + total) % total;
  if (marked !== -1) {
    hits[marked].classList.remove(CURRENT);
    hits[marked].removeAttribute('aria-current');
  }
  const hit = hits[index];
  hit.classList.add(CURRENT);
  hit.setAttribute('aria-current', 'true');
  hit.scrollIntoView({ behavior: 'smooth', block: 'center' });
  return { index, total };
}

/**
 * A document text ready for `matchingLines`. The text stays the same over a run of keystrokes:
 * lower-casing it and finding where its lines start once, by whoever holds it, leaves each
 * keystroke only the search for the query itself.
 */
export interface SearchableText {
  lower: string;
  /** Where each line of `lower` starts; line n (1-based) starts at `lineStarts[n - 1]`. */
  lineStarts: number[];
}

export function searchableText(text: string): SearchableText {
  const lower = searchFolded(text);
  const lineStarts = [0];
  for (let feed = lower.indexOf('\n'); feed !== -1; feed = lower.indexOf('\n', feed + 1)) {
    lineStarts.push(feed + 1);
  }
  return { lower, lineStarts };
}

/** The index of the last of `starts` at or before `at`, looking no lower than `from`. */
function lineIndexAt(starts: number[], at: number, from: number): number {
  let low = from;
  let high = starts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= at) low = middle;
    else high = middle - 1;
  }
  return low;
}

/**
 * The 1-based numbers of the lines of `documentText` that contain `query`, ignoring letter
 * case. The query counts as typed, surrounding spaces included; a blank query, or no
 * document, gives no lines. Lines are split at line feeds only, so a carriage return stays
 * part of its line.
 */
export function matchingLines(
  query: string,
  documentText: string | SearchableText | null | undefined,
): number[] {
  if (query.trim() === '' || documentText == null) return [];
  const needle = searchFolded(query);
  // A line never holds a line feed, so such a query can match none.
  if (needle.includes('\n')) return [];
  const { lower, lineStarts } =
    typeof documentText === 'string' ? searchableText(documentText) : documentText;
  const lines: number[] = [];
  let line = 0;
  for (let found = lower.indexOf(needle); found !== -1;) {
    line = lineIndexAt(lineStarts, found, line);
    lines.push(line + 1);
    // Each line counts once: go on from the start of the next one.
    line++;
    if (line === lineStarts.length) break;
    found = lower.indexOf(needle, lineStarts[line]);
  }
  return lines;
}
