import { Lexer, type MarkedOptions, type Rules, type TokensList } from 'marked';
import { fasterSource } from './expandedRepeats';

// marked tries its block rules, each anchored with "^", against the whole rest of the
// document at every block. JavaScriptCore compiles most patterns to machine code that
// tries only the start, but it cannot compile a few of marked's (a parenthesised group
// repeated a counted number of times, as in the thematic-break rule that several others
// embed, and the HTML-block rule), and its bytecode interpreter then retries a failed
// match at every later position of the input even though "^" can only hold at the
// start. One block thus costs time in proportion to the rest of the document, and the
// document in proportion to its square. A sticky pattern is tried at lastIndex only, in
// both of the engine's matchers, and for a pattern whose every alternative starts with
// "^" (and no multi-line flag) a sticky match from 0 is exactly the anchored match.
// The twins are also rewritten into forms the engine runs fast (./expandedRepeats): the
// setext-heading rule takes its text a line per round, and repeated groups are written
// out so that the engine compiles every rule to machine code.

/** A rule that always matches from the start of the input, as its "^" says. */
class StickyRule extends RegExp {
  exec(input: string): RegExpExecArray | null {
    // Sticky matching reads and moves lastIndex; marked hands each rule a fresh input.
    this.lastIndex = 0;
    return super.exec(input);
  }
}

/** True when the pattern can only match at the start of its input. */
export function anchoredAtStart(rule: RegExp): boolean {
  if (/[gymv]/.test(rule.flags)) return false;
  const source = rule.source;
  if (!source.startsWith('^')) return false;
  let depth = 0;
  let inClass = false;
  for (let i = 1; i < source.length; i++) {
    const char = source[i];
    if (char === '\\') {
      i++;
    } else if (inClass) {
      if (char === ']') inClass = false;
    } else if (char === '[') {
      inClass = true;
    } else if (char === '(') {
      depth++;
    } else if (char === ')') {
      depth--;
    } else if (char === '|' && depth === 0) {
      // Another alternative of the whole pattern, which need not start with "^".
      return false;
    }
  }
  return true;
}

type RuleSet = Record<string, RegExp>;

function stickyRuleSet(rules: RuleSet): RuleSet {
  const result: RuleSet = {};
  for (const [name, rule] of Object.entries(rules)) {
    result[name] =
      rule instanceof RegExp && anchoredAtStart(rule)
        ? new StickyRule(fasterSource(rule), `${rule.flags}y`)
        : rule;
  }
  return result;
}

// marked picks one of a few shared rule sets by its options; each gets one sticky twin.
const twins = new WeakMap<object, RuleSet>();

function twinOf(rules: RuleSet): RuleSet {
  let twin = twins.get(rules);
  if (!twin) {
    twin = stickyRuleSet(rules);
    twins.set(rules, twin);
  }
  return twin;
}

/** marked's own block lexing, with the rule sets it chose replaced by their sticky twins. */
export function lexWithStickyRules(src: string, options?: MarkedOptions): TokensList {
  const lexer = new Lexer(options);
  const tokenizer = lexer.options.tokenizer;
  if (tokenizer) {
    const rules: Rules = tokenizer.rules;
    tokenizer.rules = {
      other: rules.other,
      block: twinOf(rules.block) as Rules['block'],
      inline: twinOf(rules.inline) as Rules['inline'],
    };
  }
  return lexer.lex(src);
}
