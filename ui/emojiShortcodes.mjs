// GitHub's emoji shortcodes as one small table of name to emoji, made from the gemoji data at
// build time: the data's descriptions, tags and categories would be ten times the size. The
// page's build (vite.config.ts) and the test pages' bundler (testkit/browser) both serve it
// as the module the renderer imports.
import { gemoji } from 'gemoji';

/** The name the renderer imports the table by. */
export const EMOJI_SHORTCODES = 'virtual:emoji-shortcodes';

/** The table's module text. */
export function emojiShortcodesModule() {
  const table = {};
  for (const { emoji, names } of gemoji) for (const name of names) table[name] = emoji;
  // JSON text parses faster than the same object written as a script.
  return `export default JSON.parse(${JSON.stringify(JSON.stringify(table))});`;
}
