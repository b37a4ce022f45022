// JavaScriptCore compiles a regular expression to machine code only if it can compile each
// of its repeated groups: a group that must repeat a counted number of times ("(?:X){3,}",
// "(?:X){3}"; the engine itself splits a top-level "{3,}" into "{3}" and "*", and then
// refuses the "{3}") sends the whole pattern to the engine's bytecode interpreter, many
// times slower, and so does a "+" group in some nested places (marked's HTML-block and
// setext-heading rules have them). Written out, "X" repeated as often as it must match
// followed by "X*" (or a bounded "X{0,k}") is the same pattern: a repeat matches its
// required rounds one after the other, in the order and with the backtracking of a
// sequence, and only the optional rounds refuse to match empty. Copying a group that holds
// a capturing group would number the captures differently, so such groups stay as written.

/** Required rounds beyond which a group is left repeated rather than written out. */
const MAX_COPIES = 8;

const QUANTIFIER = /^(?:([*+?])|\{(\d+)(?:(,)(\d*))?\})(\??)/;

interface Parsed {
  text: string;
  end: number;
  captures: boolean;
}

function expandRepeat(group: string, quantifier: RegExpExecArray): string | undefined {
  const [, symbol, minText, comma, maxText, lazy] = quantifier;
  let min: number;
  let max: number;
  if (symbol === '+') {
    min = 1;
    max = Infinity;
  } else if (symbol !== undefined) {
    return undefined;
  } else {
    min = Number(minText);
    max = comma === undefined ? min : maxText === '' ? Infinity : Number(maxText);
  }
  if (min < 1 || max < min || min > MAX_COPIES || (min === 1 && max === 1)) return undefined;
  const rest = max === Infinity ? `*${lazy}` : max > min ? `{0,${max - min}}${lazy}` : '';
  return group.repeat(min) + (rest ? group + rest : '');
}

function parseSequence(source: string, start: number): Parsed {
  let text = '';
  let captures = false;
  let i = start;
  while (i < source.length) {
    const char = source[i];
    if (char === ')') break;
    if (char === '\\') {
      text += source.slice(i, i + 2);
      i += 2;
    } else if (char === '[') {
      let j = i + 1;
      while (j < source.length && source[j] !== ']') j += source[j] === '\\' ? 2 : 1;
      text += source.slice(i, j + 1);
      i = j + 1;
    } else if (char === '(') {
      const opener = /^\((?:\?(?::|=|!|<=|<!|<[^>]+>))?/.exec(source.slice(i))![0];
      const inner = parseSequence(source, i + opener.length);
      if (source[inner.end] !== ')') throw new SyntaxError(`unbalanced group in /${source}/`);
      const capturing = opener === '(' || /^\(\?<[^=!]/.test(opener);
      const group = `${opener}${inner.text})`;
      i = inner.end + 1;
      const quantifier = QUANTIFIER.exec(source.slice(i));
      const expanded =
        opener === '(?:' && !inner.captures && quantifier
          ? expandRepeat(group, quantifier)
          : undefined;
      if (expanded !== undefined) {
        text += expanded;
        i += quantifier![0].length;
      } else {
        text += group;
      }
      captures ||= capturing || inner.captures;
    } else {
      text += char;
      i++;
    }
  }
  return { text, end: i, captures };
}

/**
 * The pattern source with every repeated non-capturing group that holds no capturing group
 * written out as its required rounds and an optional remainder: the same matches and the
 * same captures, in a form that JavaScriptCore compiles to machine code.
 */
export function expandRepeatedGroups(source: string): string {
  const parsed = parseSequence(source, 0);
  if (parsed.end !== source.length) throw new SyntaxError(`unbalanced group in /${source}/`);
  return parsed.text;
}

/** Index just past the group that opens at `open`, skipping escapes and classes. */
function groupEnd(source: string, open: number): number {
  let depth = 0;
  for (let i = open; i < source.length; i++) {
    const char = source[i];
    if (char === '\\') {
      i++;
    } else if (char === '[') {
      while (i + 1 < source.length && source[i + 1] !== ']') i += source[i + 1] === '\\' ? 2 : 1;
      i++;
    } else if (char === '(') {
      depth++;
    } else if (char === ')' && --depth === 0) {
      return i + 1;
    }
  }
  throw new SyntaxError(`unbalanced group in /${source}/`);
}

const LAZY_TEXT = '(?:.|\\n(?!';
const NOT_LINE_END = '[^\\n\\r\\u2028\\u2029]';

// The setext-heading rule takes the shortest text, one character per round, of which every
// line break is followed by no other block, that is followed by a line break and an
// underline. JavaScriptCore pays for each round of a repeated group, and there a paragraph
// costs it some hundred times what V8 needs. Only a line break can start the underline, so
// the text can only end before one: taking a whole line per round tries the same ends in
// the same order ("." is any character but a line terminator) and gives the same match.
/**
 * The pattern source with `(?:.|\n(?!B))+?` that a line break follows taken a line per
 * round: the same matches and captures, many times faster in JavaScriptCore.
 */
export function lazyTextByLines(source: string): string {
  let result = '';
  let from = 0;
  for (;;) {
    const at = source.indexOf(LAZY_TEXT, from);
    if (at < 0) return result + source.slice(from);
    const lookaheadEnd = groupEnd(source, at + LAZY_TEXT.length - 3);
    const tail = source.slice(lookaheadEnd);
    // The group's own end, its lazy "+?", then a line break, with or without a capture's
    // end in between.
    const shape = /^\)\+\?(\)?)\\n/.exec(tail);
    if (!shape) {
      result += source.slice(from, at + LAZY_TEXT.length);
      from = at + LAZY_TEXT.length;
      continue;
    }
    const breakNotBlock = source.slice(at + LAZY_TEXT.length - 3, lookaheadEnd);
    const unit = `(?:${NOT_LINE_END}|\\n${breakNotBlock})`;
    const lines = `(?:${NOT_LINE_END}*\\n${breakNotBlock})*?${NOT_LINE_END}*`;
    result += source.slice(from, at) + unit + lines + shape[1] + '\\n';
    from = lookaheadEnd + shape[0].length;
  }
}

/**
 * A source for the rule that matches what the rule matches, with the same captures, and
 * that JavaScriptCore runs fast: lines taken whole, then repeated groups written out.
 */
export function fasterSource(rule: RegExp): string {
  // With the dot-all flag "." also takes line breaks, and lines are no unit any more.
  const source = rule.flags.includes('s') ? rule.source : lazyTextByLines(rule.source);
  return expandRepeatedGroups(source);
}
