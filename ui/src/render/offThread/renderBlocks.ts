import { type Marked, type MarkedOptions, Parser, type Token } from 'marked';
import { hasUnclosedFence } from '../fenceCheck';
import { splitFrontMatter } from '../frontMatter';
import { createMarkdownParser } from '../parser';
import { newRenderState, parseOptions } from '../renderState';
import {
  blockwiseParsing,
  deferringOptions,
  deferringRenderer,
  type DeferredMarkup,
} from './deferredMarkup';
import { BLOCK_HTML_CAP, BlockTooLarge } from './blockTooLarge';
import type { RenderMessage, RenderRequest } from './messages';

// The first chunk is small so that the first screen goes out early; later ones grow so that
// a long document crosses to the page in few messages.
const FIRST_CHUNK = 8 * 1024;
const LARGEST_CHUNK = 128 * 1024;

let parser: Marked | undefined;

function blockParser(): Marked {
  if (!parser) {
    parser = createMarkdownParser();
    parser.use({ renderer: deferringRenderer }, blockwiseParsing);
  }
  return parser;
}

/**
 * Renders a document as the page's renderer does, but hands out the HTML of its top-level
 * blocks in chunks as they are rendered, so the page can show the top long before the end
 * is done. marked renders a token list block after block with nothing carried between
 * blocks but the render's own state, so the chunks joined are the whole document's HTML.
 */
export function renderInBlocks(request: RenderRequest, emit: (message: RenderMessage) => void) {
  try {
    const state = newRenderState();
    const { body, frontMatter } = splitFrontMatter(request.text);
    emit({ kind: 'start', frontMatter, unclosedFence: hasUnclosedFence(body) });
    const deferred: DeferredMarkup = {
      nonce: request.nonce,
      headings: [],
      titles: [],
      parseBlocks: (tokens, options) => inChunks(tokens, options),
    };
    let sent = { headings: 0, titles: 0, diagrams: 0 };
    let limit = FIRST_CHUNK;
    let html = '';
    const flush = () => {
      if (html === '' && sent.diagrams === state.diagrams.length) return;
      emit({
        kind: 'chunk',
        html,
        headings: deferred.headings.slice(sent.headings),
        titles: deferred.titles.slice(sent.titles),
        diagrams: state.diagrams.slice(sent.diagrams),
      });
      sent = {
        headings: deferred.headings.length,
        titles: deferred.titles.length,
        diagrams: state.diagrams.length,
      };
      html = '';
    };
    const inChunks = (tokens: Token[], options: MarkedOptions) => {
      for (const token of tokens) {
        // The source alone already tells of most giant blocks, before rendering them.
        if (token.raw.length > BLOCK_HTML_CAP) throw new BlockTooLarge(token.raw.length);
        const block = Parser.parse([token], options);
        if (block.length > BLOCK_HTML_CAP) throw new BlockTooLarge(block.length);
        html += block;
        if (html.length >= limit) {
          flush();
          limit = Math.min(limit * 2, LARGEST_CHUNK);
        }
      }
      return '';
    };
    blockParser().parse(body, deferringOptions(parseOptions(state), deferred));
    flush();
    emit({ kind: 'done' });
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    if (error instanceof BlockTooLarge)
      emit({ kind: 'failed', message, blockTooLarge: { bytes: error.bytes } });
    else emit({ kind: 'failed', message });
  }
}
