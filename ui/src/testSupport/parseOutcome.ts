import type { Marked, TokensList } from 'marked';
import { newRenderState, parseOptions } from '../render/renderState';

/** Everything one parse produced, for comparing two ways of parsing the same text. */
export interface ParseOutcome {
  tokens: string;
  links: string;
  html: string;
}

/**
 * Wraps a parser so that each call answers the tokens (taken before the footnote
 * extension's walk and the renderers touch them), the reference links and the HTML. A
 * throwing parse answers its error as the HTML, so both sides must throw alike.
 */
export function outcomeParser(marked: Marked): (text: string) => ParseOutcome {
  const seen = { tokens: '', links: '' };
  marked.use({
    hooks: {
      processAllTokens(list) {
        seen.tokens = JSON.stringify(list);
        seen.links = JSON.stringify((list as TokensList).links);
        return list;
      },
    },
  });
  return (text) => {
    seen.tokens = '';
    seen.links = '';
    let html: string;
    try {
      // Heading ids count earlier headings, so each parse gets a state of its own.
      html = marked.parse(text, parseOptions(newRenderState()));
    } catch (error) {
      html = `thrown: ${String(error)}`;
    }
    return { ...seen, html };
  };
}
