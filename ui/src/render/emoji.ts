import type { TokenizerAndRendererExtension } from 'marked';
import shortcodes from 'virtual:emoji-shortcodes';

const SHORTCODE = /^:([a-z0-9_+-]+):/;
const CANDIDATE = /:([a-z0-9_+-]+):/g;

function emojiOf(name: string): string | undefined {
  return Object.hasOwn(shortcodes, name) ? shortcodes[name] : undefined;
}

interface EmojiToken {
  type: 'emojiShortcode';
  raw: string;
  name: string;
  emoji: string;
}

/**
 * GitHub's emoji shortcodes (":rocket:") as their emoji. As an inline extension it is only
 * tried where marked tokenizes running text, so code (raw inline code elements too), link
 * addresses, autolinked URLs, HTML blocks and math keep their colons. The element keeps the name, which GitHub's heading ids
 * are made from.
 */
export const emojiShortcode: TokenizerAndRendererExtension = {
  name: 'emojiShortcode',
  level: 'inline',
  // The first known shortcode; stopping text at every colon would cut words for nothing.
  start(src: string) {
    CANDIDATE.lastIndex = 0;
    for (let match = CANDIDATE.exec(src); match; match = CANDIDATE.exec(src)) {
      if (emojiOf(match[1])) return match.index;
      // The closing colon may open the next candidate (":no:rocket:").
      CANDIDATE.lastIndex = match.index + match[0].length - 1;
    }
    return undefined;
  },
  tokenizer(src: string): EmojiToken | undefined {
    // Inside raw inline code (`<code>`, `<kbd>`, `<samp>`…) a colon is the code's own.
    if (this.lexer.state.inRawBlock) return undefined;
    const match = SHORTCODE.exec(src);
    const emoji = match && emojiOf(match[1]);
    if (!match || !emoji) return undefined;
    return { type: 'emojiShortcode', raw: match[0], name: match[1], emoji };
  },
  renderer(token) {
    return `<span class="emoji" data-shortcode="${token.name as string}">${token.emoji as string}</span>`;
  },
};
