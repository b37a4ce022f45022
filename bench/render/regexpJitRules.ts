import { Lexer } from 'marked';
import { anchoredAtStart } from '../../ui/src/render/anchoredRules';
import { fasterSource } from '../../ui/src/render/expandedRepeats';

// The rules marked lexes GFM with, each next to the source the renderer lexes with (a
// rewritten twin for a rule anchored at the start, else the rule itself), for regexpJit.mjs
// to hand to JavaScriptCore.

declare global {
  var SKVO_RULES: [string, string, string, string][];
}

const rules: [string, string, string, string][] = [];
for (const [kind, set] of [
  ['block', Lexer.rules.block.gfm],
  ['inline', Lexer.rules.inline.gfm],
] as const) {
  for (const [name, rule] of Object.entries(set as Record<string, unknown>)) {
    if (rule instanceof RegExp) {
      const used = anchoredAtStart(rule) ? fasterSource(rule) : rule.source;
      rules.push([`${kind}.${name}`, rule.source, used, rule.flags]);
    }
  }
}
globalThis.SKVO_RULES = rules;
