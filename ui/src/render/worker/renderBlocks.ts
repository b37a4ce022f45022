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
import {
  earlyScreenSizes,
  renderEarlyScreen,
  sameAsScreen,
  screenChunks,
  type EarlyScreen,
} from './earlyScreens';
import type { RenderMessage, RenderRequest } from './messages';

// The first chunk is small so that the first screen goes out early; later ones grow so that
// a long document crosses to the page in few messages, but no further than the page
// sanitises in one task between two frames: WebKitGTK took about a second for a 128 KB one.
const FIRST_CHUNK = 8 * 1024;
const LARGEST_CHUNK = 32 * 1024;

let parser: Marked | undefined;

function blockParser(): Marked {
  if (!parser) {
    parser = createMarkdownParser();
    parser.use({ renderer: deferringRenderer }, blockwiseParsing);
  }
  return parser;
}

/** The size a chunk grows to before it goes out: small first, then larger. */
class ChunkLimit {
  value = FIRST_CHUNK;

  grow(): void {
    this.value = Math.min(this.value * 2, LARGEST_CHUNK);
  }
}

/**
 * Renders the top of the document by itself, once small for the first screen and once
 * larger, and sends each in chunks. Answers what they cover together, which the whole
 * document's render must then confirm; null when there is nothing early.
 */
function sendEarlyScreens(
  body: string,
  nonce: string,
  limit: ChunkLimit,
  emit: (message: RenderMessage) => void,
): EarlyScreen | null {
  let sent: EarlyScreen | null = null;
  for (const bytes of earlyScreenSizes(body.length)) {
    const screen = renderEarlyScreen(body, nonce, bytes);
    const chunks = screen && screenChunks(screen, sent, limit);
    if (!chunks) break;
    for (const chunk of chunks) emit({ kind: 'chunk', ...chunk });
    sent = screen;
  }
  return sent;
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
    const limit = new ChunkLimit();
    let screen = sendEarlyScreens(body, request.nonce, limit, emit);
    let sent = { headings: 0, titles: 0, diagrams: 0 };
    let html = '';
    /**
     * Once the whole document's blocks reach the early screens' end: the page keeps what it
     * has when the same blocks came out, and starts again from nothing when they did not.
     */
    const settleScreen = (early: EarlyScreen) => {
      screen = null;
      const whole = { html, headings: deferred.headings, titles: deferred.titles };
      if (sameAsScreen(early, { ...whole, diagrams: state.diagrams })) {
        html = '';
        sent = {
          headings: deferred.headings.length,
          titles: deferred.titles.length,
          diagrams: state.diagrams.length,
        };
      } else emit({ kind: 'restart' });
    };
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
        if (screen) {
          if (html.length < screen.html.length) continue;
          settleScreen(screen);
        }
        if (html.length >= limit.value) {
          flush();
          limit.grow();
        }
      }
      return '';
    };
    blockParser().parse(body, deferringOptions(parseOptions(state), deferred));
    if (screen) settleScreen(screen);
    flush();
    emit({ kind: 'done' });
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    if (error instanceof BlockTooLarge)
      emit({ kind: 'failed', message, blockTooLarge: { bytes: error.bytes } });
    else emit({ kind: 'failed', message });
  }
}
