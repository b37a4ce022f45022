// The top of a long document, rendered from its first part alone. Lexing a whole megabyte
// takes a second or more in the desktop engine before the first block can go out; the first
// few kilobytes rendered by themselves are on the page within milliseconds, and a quarter of
// the document rendered next gives the page work to do while the whole is still being lexed.
//
// The blocks of a prefix cut at a blank line are the whole document's first blocks, except
// the last one (a list, a fence or raw HTML may go on past the cut) and except where a later
// definition (a link reference or a footnote) changes what a reference in the prefix means.
// The last block is left out, and a prefix naming a label defined later is not used. What
// remains is checked against the whole document's render when that reaches the same place:
// the page keeps the early screens only when every byte agrees, and otherwise starts again.
import { type Marked, type MarkedOptions, Parser, type Token } from 'marked';
import { createMarkdownParser } from '../parser';
import { newRenderState, parseOptions } from '../renderState';
import { blockwiseParsing, deferringOptions, deferringRenderer } from './deferredMarkup';
import type { DeferredMarkup } from './deferredMarkup';
import type { HeadingDraft, RenderChunk } from './messages';

/** About a screenful of Markdown, and the least a document must hold beyond it. */
const FIRST_SCREEN_BYTES = 6 * 1024;
const WORTH_IT_BYTES = 64 * 1024;
/** The second early part is this share of the document, when that is worth a pass. */
const SECOND_SHARE = 4;
const SECOND_LEAST_BYTES = 64 * 1024;

/** Lines that may define a link reference or a footnote. */
// (A group repeated a counted number of times would send it to the engine's slow matcher.)
const DEFINITION = /^ {0,3}\[((?:[^\\[\]\n]|\\.)+)\]:/gm;

/** Rendered blocks with what they need filled in on the page. */
export type RenderedBlocks = Omit<RenderChunk, 'kind'>;

/** How much of each list a screen holds after one of its blocks: where a chunk may end. */
interface BlockEnd {
  html: number;
  headings: number;
  titles: number;
  diagrams: number;
}

/** What an early screen renders: the document's blocks from its start. */
export interface EarlyScreen extends RenderedBlocks {
  ends: BlockEnd[];
}

// A parser of its own for each pass: the footnote extension keeps state between calls
// (its count of references), which must neither leak into nor come from another render.
function screenParser(): Marked {
  return createMarkdownParser().use({ renderer: deferringRenderer }, blockwiseParsing);
}

/** How much of a document of `length` the early screens take, in order. */
export function earlyScreenSizes(length: number): number[] {
  if (length < WORTH_IT_BYTES) return [];
  const second = Math.floor(length / SECOND_SHARE);
  return second >= SECOND_LEAST_BYTES ? [FIRST_SCREEN_BYTES, second] : [FIRST_SCREEN_BYTES];
}

const normalLabel = (label: string) => label.replace(/\s+/g, ' ').trim().toLowerCase();

/** Every bracketed text of the prefix: each place a reference could name a label. */
const BRACKETED = /\[([^[\]]*)\]/g;

/** Whether `prefix` may use a label that only `rest` defines. */
function usesLaterDefinition(prefix: string, rest: string): boolean {
  const named = new Set(Array.from(prefix.matchAll(BRACKETED), (match) => normalLabel(match[1])));
  for (const match of rest.matchAll(DEFINITION)) {
    if (named.has(normalLabel(match[1]))) return true;
  }
  return false;
}

const blankAtEnd = (tokens: Token[], end: number) =>
  end > 0 && (tokens[end - 1].type === 'space' || tokens[end - 1].type === 'footnotes');

/** The blocks a prefix's tokens can vouch for: all but the last, blank lines aside. */
function vouchedTokens(tokens: Token[]): Token[] {
  let end = tokens.length;
  while (blankAtEnd(tokens, end)) end -= 1;
  return tokens.slice(0, Math.max(0, end - 1));
}

/**
 * The blocks of `body`'s first `bytes` (to the next blank line) that the rest cannot change,
 * or null when there are none or the rest may define what they use.
 */
export function renderEarlyScreen(body: string, nonce: string, bytes: number): EarlyScreen | null {
  // Line ends as the lexer reads them, so that a blank line is found however it is written.
  const text = body.includes('\r') ? body.replace(/\r\n?/g, '\n') : body;
  const cut = text.indexOf('\n\n', bytes);
  if (cut === -1) return null;
  const prefix = text.slice(0, cut + 2);
  if (usesLaterDefinition(prefix, text.slice(cut + 2))) return null;
  const state = newRenderState();
  let html = '';
  const ends: BlockEnd[] = [];
  const deferred: DeferredMarkup = {
    nonce,
    headings: [],
    titles: [],
    parseBlocks: (tokens: Token[], options: MarkedOptions) => {
      for (const token of vouchedTokens(tokens)) {
        html += Parser.parse([token], options);
        const { headings, titles } = deferred;
        ends.push({
          html: html.length,
          headings: headings.length,
          titles: titles.length,
          diagrams: state.diagrams.length,
        });
      }
      return '';
    },
  };
  screenParser().parse(prefix, deferringOptions(parseOptions(state), deferred));
  if (html === '') return null;
  const { headings, titles } = deferred;
  return { html, headings, titles, diagrams: state.diagrams, ends };
}

const sameHeadings = (a: readonly HeadingDraft[], b: readonly HeadingDraft[]) =>
  a.length === b.length && a.every((h, i) => h.level === b[i].level && h.content === b[i].content);
const sameTexts = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((text, i) => text === b[i]);

/** Whether `later` begins with everything `earlier` holds, in the same order. */
function extendsBlocks(later: RenderedBlocks, earlier: RenderedBlocks): boolean {
  const count = (list: readonly unknown[]) => list.length;
  return (
    later.html.startsWith(earlier.html) &&
    sameHeadings(later.headings.slice(0, count(earlier.headings)), earlier.headings) &&
    sameTexts(later.titles.slice(0, count(earlier.titles)), earlier.titles) &&
    sameTexts(later.diagrams.slice(0, count(earlier.diagrams)), earlier.diagrams)
  );
}

function between(screen: EarlyScreen, start: BlockEnd, end: BlockEnd): RenderedBlocks {
  return {
    html: screen.html.slice(start.html, end.html),
    headings: screen.headings.slice(start.headings, end.headings),
    titles: screen.titles.slice(start.titles, end.titles),
    diagrams: screen.diagrams.slice(start.diagrams, end.diagrams),
  };
}

const NOTHING: BlockEnd = { html: 0, headings: 0, titles: 0, diagrams: 0 };

/**
 * The chunks carrying what `later` adds to `earlier` (all of it when there is no earlier),
 * cut after whole blocks once a chunk holds `limit.value` characters of HTML (the limit grows
 * after each chunk), so that no chunk is more than the page sanitises and lays out in one
 * go. Null when `later` does not simply go on from `earlier`.
 */
export function screenChunks(
  later: EarlyScreen,
  earlier: EarlyScreen | null,
  limit: { readonly value: number; grow(): void },
): RenderedBlocks[] | null {
  let start = earlier ? earlier.ends.at(-1)! : NOTHING;
  if (earlier && !extendsBlocks(later, earlier)) return null;
  if (earlier && !later.ends.some((end) => end.html === start.html)) return null;
  const last = later.ends.at(-1)!;
  const chunks: RenderedBlocks[] = [];
  for (const end of later.ends) {
    if (end.html <= start.html) continue;
    if (end !== last && end.html - start.html < limit.value) continue;
    chunks.push(between(later, start, end));
    limit.grow();
    start = end;
  }
  return chunks;
}

/**
 * Whether the whole document's render so far (its blocks up to the first whose HTML reaches
 * the screen's length) is exactly the early screen.
 */
export function sameAsScreen(screen: EarlyScreen, whole: RenderedBlocks): boolean {
  return (
    whole.html === screen.html &&
    extendsBlocks(whole, screen) &&
    whole.headings.length === screen.headings.length &&
    whole.titles.length === screen.titles.length &&
    whole.diagrams.length === screen.diagrams.length
  );
}
