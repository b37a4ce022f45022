import { CALLOUT_KINDS, CALLOUT_PLACEHOLDER } from './calloutKinds';

const MARKER = /^>[ ]?\[!(NOTE|TIP|WARNING|CAUTION|IMPORTANT)\][ \t]*(.*)$/i;
const QUOTE_LEVEL = /^ {0,3}>[ \t]?/;
// List markers are skipped so that a fence opened on a list item's first line is seen.
const FENCE_OPEN = /^\s*(?:(?:[-+*]|\d{1,9}[.)])[ \t]+)*(`{3,}|~{3,})(.*)$/;
const FENCE_CLOSE = /^\s*(`{3,}|~{3,})[ \t]*$/;
const LINE_BREAK = /\r?\n/;

interface OpenFence {
  char: string;
  length: number;
  quoteDepth: number;
}

function stripQuotes(line: string, maxDepth: number): { depth: number; rest: string } {
  let depth = 0;
  let rest = line;
  while (depth < maxDepth) {
    const match = QUOTE_LEVEL.exec(rest);
    if (!match) break;
    rest = rest.slice(match[0].length);
    depth++;
  }
  return { depth, rest };
}

function openingFence(content: string): { char: string; length: number } | null {
  const match = FENCE_OPEN.exec(content);
  if (!match) return null;
  const run = match[1];
  // A backtick fence may not carry a backtick in its info string.
  if (run[0] === '`' && match[2].includes('`')) return null;
  return { char: run[0], length: run.length };
}

function closesFence(content: string, fence: OpenFence): boolean {
  const match = FENCE_CLOSE.exec(content);
  return match !== null && match[1][0] === fence.char && match[1].length >= fence.length;
}

function rewriteMarker(line: string): string | null {
  const match = MARKER.exec(line);
  if (!match) return null;
  const kind = match[1].toUpperCase();
  const title = match[2].trim() || CALLOUT_KINDS[kind.toLowerCase()].label;
  // The empty quote line keeps the quote's next lines out of the placeholder's paragraph.
  return `> ${CALLOUT_PLACEHOLDER}${kind}|${title}\n>`;
}

/**
 * Rewrites callout marker lines into placeholders before parsing. Lines inside fenced code
 * stay as written, so a code sample that shows callout syntax shows exactly that.
 */
export function markCallouts(body: string): string {
  if (!body.includes('[!')) return body;
  const lines = body.split(LINE_BREAK);
  const lineEnd = body.includes('\r\n') ? '\r\n' : '\n';
  let fence: OpenFence | null = null;
  let changed = false;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (fence) {
      const { depth, rest } = stripQuotes(line, fence.quoteDepth);
      if (depth >= fence.quoteDepth) {
        if (closesFence(rest, fence)) fence = null;
        continue;
      }
      // The quote holding the fence has ended, and the fence with it.
      fence = null;
    }
    const rewritten = rewriteMarker(line);
    if (rewritten !== null) {
      lines[i] = rewritten;
      changed = true;
    }
    const { depth, rest } = stripQuotes(line, Infinity);
    const opened = openingFence(rest);
    if (opened) fence = { ...opened, quoteDepth: depth };
  }
  return changed ? lines.join(lineEnd) : body;
}
