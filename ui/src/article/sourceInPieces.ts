import { FrameBudget } from './frameBudget';
import { afterNextFrame } from './afterNextFrame';

/** Below this, and below `PIECES_FROM_LINES`, the source goes in as one text node. */
export const PIECES_FROM = 256 * 1024;
/**
 * Many short lines cost layout as bytes do: 40 000 lines of 120 KB took over a quarter of a
 * second to lay out at once in WebKitGTK.
 */
export const PIECES_FROM_LINES = 8000;
/** A piece holding a line this long wraps its lines: a line of megabytes is not laid out whole. */
const LONG_LINE = 4096;
// Each piece is one block the engine lays out at once; long enough that a large file makes
// few of them, short enough that one is never a noticeable share of a frame.
const PIECE = 16 * 1024;
// And at most this many lines: a piece of thousands of short lines is as slow to lay out as
// thousands of bytes of long ones.
const PIECE_LINES = 256;
/**
 * A line longer than a piece sends even a short text into pieces: WebKitGTK took over 400 ms
 * to lay out one unbroken line of 140 KB.
 */
export const PIECES_FROM_LINE_LENGTH = PIECE;

/** Where the `count`-th line after `start` ends (after its break), or the text's length. */
function afterLines(text: string, start: number, count: number): number {
  let at = start - 1;
  for (let seen = 0; seen < count; seen += 1) {
    at = text.indexOf('\n', at + 1);
    if (at === -1) return text.length;
  }
  return at + 1;
}

/**
 * Cuts `text` into pieces of about `size` characters that end after a line break, so that
 * pieces shown as consecutive blocks look like the text in one piece. A line longer than
 * `size` is cut within itself (not inside a surrogate pair), where it shows as wrapped.
 */
export function sourcePieces(text: string, size = PIECE, lines = PIECE_LINES): string[] {
  const pieces: string[] = [];
  let start = 0;
  while (start < text.length) {
    let end = Math.min(text.length, start + size);
    const lineLimit = afterLines(text, start, lines);
    if (lineLimit < end) {
      pieces.push(text.slice(start, lineLimit));
      start = lineLimit;
      continue;
    }
    if (end < text.length) {
      // Looked for within the piece only: a text without line breaks is not searched again
      // from its start for every piece.
      const lineEnd = text.slice(start, end).lastIndexOf('\n');
      if (lineEnd >= 0) end = start + lineEnd + 1;
      else if (/[\uD800-\uDBFF]/.test(text[end - 1])) end -= 1;
    }
    pieces.push(text.slice(start, end));
    start = end;
  }
  return pieces;
}

function hasLongLine(text: string, length = LONG_LINE): boolean {
  let start = 0;
  while (start < text.length) {
    const end = text.indexOf('\n', start);
    if ((end === -1 ? text.length : end) - start >= length) return true;
    if (end === -1) return false;
    start = end + 1;
  }
  return false;
}

/** Whether `text` has at least `count` line breaks. */
function hasLines(text: string, count: number): boolean {
  let at = -1;
  for (let seen = 0; seen < count; seen += 1) {
    at = text.indexOf('\n', at + 1);
    if (at === -1) return false;
  }
  return true;
}

/** How many lines `text` shows: a final line break ends the last line rather than opening one. */
export function lineCount(text: string): number {
  let count = text === '' || text.endsWith('\n') ? 0 : 1;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) count += 1;
  return count;
}

/**
 * `text` as one block per line, each holding its line break, so the blocks' text is the
 * text; the styles show each block's number beside its first row, which keeps it there when
 * a long line wraps. `first` is the number of the first line; `continued`: that line began
 * in the block before (a line longer than a piece) and shows no number again.
 */
function appendLines(target: HTMLElement, text: string, first: number, continued: boolean): void {
  const lines: HTMLElement[] = [];
  let number = continued ? first - 1 : first;
  let start = 0;
  while (start < text.length) {
    const feed = text.indexOf('\n', start);
    const end = feed === -1 ? text.length : feed + 1;
    const line = document.createElement('span');
    if (continued && start === 0) line.className = 'line continued';
    else {
      line.className = 'line';
      line.setAttribute('data-n', String(number));
    }
    line.textContent = text.slice(start, end);
    lines.push(line);
    number += 1;
    start = end;
  }
  target.append(...lines);
}

/** The gutter holds the largest line number. */
function setGutter(pre: HTMLElement, text: string): void {
  pre.style.setProperty('--gutter', `${String(Math.max(1, lineCount(text))).length}ch`);
}

function pieceElement(text: string, firstLine: number, continued: boolean): HTMLElement {
  const piece = document.createElement('span');
  piece.className = 'source-piece';
  // Set through the object model, which the page's style policy allows. A piece off screen
  // is skipped by layout until it comes near, yet stays in the text that can be selected
  // and found. Very long lines wrap: a line of megabytes (a binary file, a text without
  // breaks) would otherwise be shaped and painted whole on every frame.
  piece.style.display = 'block';
  if (hasLongLine(text)) {
    piece.style.whiteSpace = 'pre-wrap';
    piece.style.overflowWrap = 'anywhere';
  }
  piece.style.setProperty('content-visibility', 'auto');
  piece.style.setProperty('contain-intrinsic-size', 'auto 400px');
  appendLines(piece, text, firstLine, continued);
  return piece;
}

/**
 * Shows `text` in `pre`: a short text at once, a long one in pieces appended between
 * frames, the top first, so the window keeps answering while a file of megabytes goes in.
 * Resolves true once all of it is in, false when `isCurrent` turned false first.
 */
export async function fillSourceInPieces(
  pre: HTMLElement,
  text: string,
  isCurrent: () => boolean,
): Promise<boolean> {
  const short =
    text.length < PIECES_FROM &&
    !hasLines(text, PIECES_FROM_LINES) &&
    !hasLongLine(text, PIECES_FROM_LINE_LENGTH);
  pre.replaceChildren();
  setGutter(pre, text);
  if (short) {
    appendLines(pre, text, 1, false);
    return true;
  }
  const pieces = sourcePieces(text);
  // Judged by the slice's own work, its layout included: pieces off screen cost almost
  // nothing to lay out, so a large text goes in within a few frames even when a busy machine
  // spaces the frames out.
  const budget = new FrameBudget(64 * 1024, 4 * 1024 * 1024, 16);
  let next = 0;
  let line = 1;
  let continued = false;
  while (next < pieces.length) {
    const started = performance.now();
    let chars = 0;
    const batch: HTMLElement[] = [];
    while (next < pieces.length && chars < budget.amount) {
      const piece = pieces[next++];
      chars += piece.length;
      batch.push(pieceElement(piece, line, continued));
      // The piece's lines, less one when its first only goes on from the piece before.
      line += lineCount(piece) - (continued ? 1 : 0);
      continued = !piece.endsWith('\n');
    }
    pre.append(...batch);
    void pre.offsetHeight;
    budget.took(performance.now() - started);
    await afterNextFrame();
    if (!isCurrent()) return false;
  }
  return true;
}
