import { describe, expect, it } from 'vitest';
import {
  fillSourceInPieces,
  PIECES_FROM,
  PIECES_FROM_LINE_LENGTH,
  PIECES_FROM_LINES,
  sourcePieces,
} from './sourceInPieces';

describe('source in pieces', () => {
  it.each([
    ['lines', 'line of text\n'.repeat(500), 100],
    ['one line far longer than a piece', 'word '.repeat(1000), 64],
    ['a long line among short ones', 'a\nb\n' + 'x'.repeat(300) + '\nc\n', 50],
    ['astral characters at the cut', '😀'.repeat(200), 33],
    ['no final line break', 'a\nbb\nccc', 4],
    ['empty', '', 10],
  ])('%s: the pieces joined are the text, none longer than asked', (_, text, size) => {
    const pieces = sourcePieces(text, size);
    expect(pieces.join('')).toBe(text);
    for (const piece of pieces) {
      expect(piece.length).toBeGreaterThan(0);
      expect(piece.length).toBeLessThanOrEqual(size);
      // A surrogate pair is never cut in two.
      expect(piece).not.toMatch(/^[\uDC00-\uDFFF]|[\uD800-\uDBFF]$/);
    }
  });

  it('ends a piece after at most the given number of lines', () => {
    const pieces = sourcePieces('a\n'.repeat(600), 10_000, 256);
    expect(pieces.map((piece) => piece.split('\n').length - 1)).toEqual([256, 256, 88]);
  });

  it('ends a piece after a line break where the piece holds one', () => {
    const pieces = sourcePieces('aaaa\nbbbb\ncccc\n', 7);
    expect(pieces).toEqual(['aaaa\n', 'bbbb\n', 'cccc\n']);
  });

  it('shows a short source at once and a long one in pieces, all of it', async () => {
    const pre = document.createElement('pre');
    await fillSourceInPieces(pre, 'short\ntext', () => true);
    expect(pre.querySelectorAll('.source-piece')).toHaveLength(0);
    expect(pre.textContent).toBe('short\ntext');

    const long = 'a line of the source\n'.repeat(Math.ceil((PIECES_FROM * 2) / 21));
    await expect(fillSourceInPieces(pre, long, () => true)).resolves.toBe(true);
    expect(pre.children.length).toBeGreaterThan(1);
    expect(pre.textContent).toBe(long);
  });

  it('puts a short text of many lines in pieces; only pieces with a very long line wrap', async () => {
    const pre = document.createElement('pre');
    const lines = '<!--\n\n'.repeat(PIECES_FROM_LINES);
    await fillSourceInPieces(pre, lines, () => true);
    expect(pre.children.length).toBeGreaterThan(1);
    expect(pre.textContent).toBe(lines);
    expect((pre.children[0] as HTMLElement).style.whiteSpace).toBe('');

    const binary = 'x'.repeat(PIECES_FROM * 2);
    await fillSourceInPieces(pre, binary, () => true);
    expect((pre.children[0] as HTMLElement).style.whiteSpace).toBe('pre-wrap');
  });

  it('puts a short text with one very long line in wrapping pieces, all of it', async () => {
    const pre = document.createElement('pre');
    const oneLine = 'x <!-- '.repeat(Math.ceil(PIECES_FROM_LINE_LENGTH / 7) * 2) + '\n';
    expect(oneLine.length).toBeLessThan(PIECES_FROM);
    await fillSourceInPieces(pre, oneLine, () => true);
    expect(pre.children.length).toBeGreaterThan(1);
    expect(pre.textContent).toBe(oneLine);
    expect((pre.children[0] as HTMLElement).style.whiteSpace).toBe('pre-wrap');
  });

  // Each line is a block of its own with its number, once, even when a piece cuts it.
  it.each([
    ['short lines', 'a\nbb\n\nccc', ['1:a\n', '2:bb\n', '3:\n', '4:ccc']],
    ['a final line break', 'a\nb\n', ['1:a\n', '2:b\n']],
    ['one empty line', '\n', ['1:\n']],
  ])('numbers the lines of %s', async (_, text, lines) => {
    const pre = document.createElement('pre');
    await fillSourceInPieces(pre, text, () => true);
    const shown = [...pre.querySelectorAll('.line')].map(
      (line) => `${line.getAttribute('data-n')}:${line.textContent}`,
    );
    expect(shown).toEqual(lines);
    expect(pre.style.getPropertyValue('--gutter')).toBe('1ch');
  });

  it('numbers a line cut between pieces once, and the lines after it in order', async () => {
    const pre = document.createElement('pre');
    const long = 'y'.repeat(PIECES_FROM_LINE_LENGTH * 2 + 10);
    const text = `first\n${long}\nlast\n`;
    await fillSourceInPieces(pre, text, () => true);
    expect(pre.querySelectorAll('.source-piece').length).toBeGreaterThan(2);
    const numbered = [...pre.querySelectorAll('.line[data-n]')];
    expect(numbered.map((line) => line.getAttribute('data-n'))).toEqual(['1', '2', '3']);
    expect(numbered[2].textContent).toBe('last\n');
    expect(pre.querySelectorAll('.line.continued:not([data-n])').length).toBeGreaterThan(0);
    expect(pre.textContent).toBe(text);
  });

  it('stops when a newer text takes over', async () => {
    const pre = document.createElement('pre');
    const long = 'x'.repeat(PIECES_FROM * 64);
    let current = true;
    const filling = fillSourceInPieces(pre, long, () => current);
    current = false;
    await expect(filling).resolves.toBe(false);
    expect(pre.textContent!.length).toBeLessThan(long.length);
  });
});
