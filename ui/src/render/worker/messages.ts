import type { FrontMatter } from '../types';

/** What the page asks of the rendering worker: one whole document. */
export interface RenderRequest {
  text: string;
  /** Marks the places the page fills in; random, so no document can write one itself. */
  nonce: string;
}

/** Known before the body is parsed. */
export interface RenderStart {
  kind: 'start';
  frontMatter: FrontMatter;
  unclosedFence: boolean;
}

/**
 * The unsanitised HTML of consecutive top-level blocks. Heading ids and callout titles that
 * need an HTML parser are left as placeholders: the worker has none.
 */
export interface RenderChunk {
  kind: 'chunk';
  html: string;
  /** Inline HTML of each heading in this chunk, in order; the page derives text and id. */
  headings: HeadingDraft[];
  /** Callout titles holding markup, in order; the page balances them. */
  titles: string[];
  /** Diagram sources first met in this chunk, in order. */
  diagrams: string[];
}

export interface HeadingDraft {
  level: number;
  content: string;
}

export interface RenderDone {
  kind: 'done';
}

export interface RenderFailed {
  kind: 'failed';
  message: string;
  /** Set when one top-level block is too large to lay out without stalling the window. */
  blockTooLarge?: { bytes: number };
}

/** The chunks sent so far are void (a first screen that turned out different): start again. */
export interface RenderRestart {
  kind: 'restart';
}

export type RenderMessage = RenderStart | RenderChunk | RenderRestart | RenderDone | RenderFailed;

/** The placeholder standing for the n-th heading id or callout title of a render. */
export function placeholder(nonce: string, what: 'h' | 't', index: number): string {
  return `${nonce}${what}${index}_`;
}

export function placeholderPattern(nonce: string): RegExp {
  return new RegExp(`${nonce}([ht])(\\d+)_`, 'g');
}
