// Opens and reloads documents in an article laid out by the viewer's own styles, once the
// way the viewer does it in one piece and once through the worker in slices, and measures
// what the reader notices: when the first content is painted, when the article is complete
// and the longest gap between two animation frames meanwhile.
import '../../../ui/src/styles/index.css';
import { enrichDocument, prepareArticle, type EnrichContext } from '../../../ui/src/article/enrich';
import { fillArticle } from '../../../ui/src/article/liveArticle';
import { insertInSlices } from '../../../ui/src/article/insertInSlices';
import { fillSourceInPieces } from '../../../ui/src/article/sourceInPieces';
import { BlockTooLarge } from '../../../ui/src/render/worker/blockTooLarge';
import {
  RENDER_BUDGET_MS,
  RenderOverBudget,
  renderProgressively,
} from '../../../ui/src/render/offThread/progressiveRender';
import { createMarkdownParser } from '../../../ui/src/render/parser';
import { newRenderState, parseOptions } from '../../../ui/src/render/renderState';
import { renderMarkdown } from '../../../ui/src/render/renderMarkdown';
import { sanitizeHtml } from '../../../ui/src/render/sanitize';
import { swapKeepingPlace } from '../../../ui/src/article/swapKeepingPlace';
import { emptyInSlices } from '../../../ui/src/article/emptyInSlices';

type Path = 'plain' | 'fast';

const context: EnrichContext = {
  theme: 'light',
  language: 'en',
  allowRemoteImages: false,
};
const scrollArea = () => document.querySelector<HTMLElement>('main.content')!;
const article = () => document.querySelector<HTMLElement>('#vq-content')!;

/** Records animation frames from now until stopped; answers the longest gap between two. */
function watchFrames() {
  const started = performance.now();
  let last = started;
  let longest = 0;
  let running = true;
  const tick = (time: number) => {
    longest = Math.max(longest, time - last);
    last = time;
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return {
    stop() {
      running = false;
      return Math.max(longest, performance.now() - last);
    },
  };
}

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

async function corpus(name: string): Promise<string> {
  const response = await fetch(`/corpus/${name}`);
  return response.text();
}

async function fillPlain(text: string) {
  const result = await renderMarkdown(text);
  await fillArticle(article(), {
    html: result.html,
    documentPath: '',
    theme: 'light',
    language: 'en',
    allowRemoteImages: false,
    query: '',
    openLightbox: () => {},
  });
  return result;
}

// The machine this runs on may be shared and slow; a realistic document gets all the time it
// needs, so that the figures show the path and not the fallback. Hostile inputs keep the
// viewer's budget.
const REALISTIC_BUDGET_MS = 300_000;

async function fillFast(
  text: string,
  target: Element,
  onFirst: () => void,
  budget = REALISTIC_BUDGET_MS,
) {
  const render = renderProgressively(text, budget);
  let first = true;
  await insertInSlices(target, render, {
    prepare: (html) => {
      if (first) queueMicrotask(onFirst);
      first = false;
      return prepareArticle(html, context);
    },
    isCurrent: () => true,
  });
  return render.done;
}

async function open(path: Path, name: string) {
  const text = await corpus(name);
  article().replaceChildren();
  // A fill of the plain path remembers what it filled; a new element forgets it.
  article().replaceWith(
    Object.assign(document.createElement('article'), {
      className: 'vq-content',
      id: 'vq-content',
    }),
  );
  await frame();
  const frames = watchFrames();
  const started = performance.now();
  let firstPaint = 0;
  if (path === 'plain') await fillPlain(text);
  else {
    await fillFast(text, article(), () => void frame().then((t) => (firstPaint ||= t - started)));
    await enrichDocument(article(), '', context);
  }
  const complete = (await frame()) - started;
  return {
    firstPaint: firstPaint || complete,
    complete,
    longestGap: frames.stop(),
  };
}

/** The id of the heading nearest the middle of the article. */
function middleHeading(): HTMLElement {
  const headings = article().querySelectorAll<HTMLElement>('h2[id]');
  return headings[Math.floor(headings.length / 2)];
}

async function reload(path: Path, name: string) {
  await open(path, name);
  const text = (await corpus(name)) + '\n\nOne more paragraph at the end.\n';
  const anchor = middleHeading();
  const id = anchor.id;
  anchor.scrollIntoView({ block: 'start', behavior: 'instant' });
  await frame();
  const frames = watchFrames();
  const started = performance.now();
  if (path === 'plain') {
    await fillPlain(text);
    document.getElementById(id)?.scrollIntoView({ block: 'start', behavior: 'instant' });
  } else {
    // The page keeps showing the old article until the new one is complete, then swaps it
    // in down to the reader's heading and puts the reader back in the same task.
    const fresh = document.createElement('div');
    await fillFast(text, fresh, () => {});
    await swapKeepingPlace(
      article(),
      fresh,
      id,
      () => document.getElementById(id)?.scrollIntoView({ block: 'start', behavior: 'instant' }),
      () => true,
    );
    await enrichDocument(article(), '', context);
  }
  const complete = (await frame()) - started;
  const longestGap = frames.stop();
  const heading = document.getElementById(id)!;
  const offset = heading.getBoundingClientRect().top - scrollArea().getBoundingClientRect().top;
  return { complete, longestGap, placeOffset: offset, id };
}

function outcomeOf(error: unknown): string {
  if (error instanceof RenderOverBudget) return 'over budget';
  if (error instanceof BlockTooLarge) return 'block too large';
  return 'failed';
}

/**
 * A hostile input the way the viewer takes it: rendered into the live article, or, when the
 * render fails or runs past the budget, its source shown in the source view. `answered` is
 * when the reader first sees one or the other; the frame gaps run until all of it is in.
 */
async function hostile(name: string) {
  const text = await corpus(name);
  const fresh = Object.assign(document.createElement('article'), {
    className: 'vq-content',
    id: 'vq-content',
  });
  article().replaceWith(fresh);
  await frame();
  const frames = watchFrames();
  const started = performance.now();
  let outcome = 'rendered';
  let answered = 0;
  try {
    await fillFast(
      text,
      fresh,
      () => void frame().then((t) => (answered ||= t - started)),
      RENDER_BUDGET_MS,
    );
    await enrichDocument(fresh, '', context);
  } catch (error) {
    outcome = outcomeOf(error);
    fresh.replaceChildren();
    const source = Object.assign(document.createElement('pre'), { className: 'source' });
    scrollArea().append(source);
    const filled = fillSourceInPieces(source, text, () => true);
    answered = (await frame()) - started;
    await filled;
    source.remove();
  }
  const complete = (await frame()) - started;
  return { outcome, answered: answered || complete, complete, longestGap: frames.stop() };
}

function fragment(html: string): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content;
}

function textNodes(root: Node): number {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let count = 0;
  while (walker.nextNode()) count++;
  return count;
}

/** The fast way's result and article against the plain way's, for the same text. */
async function compare(name: string) {
  const text = await corpus(name);
  const plain = await renderMarkdown(text);
  const render = renderProgressively(text, REALISTIC_BUDGET_MS);
  const fast = document.createElement('div');
  await insertInSlices(fast, render, { prepare: fragment, isCurrent: () => true });
  const result = await render.done;
  const reference = document.createElement('div');
  reference.append(fragment(plain.html));
  return {
    result: JSON.stringify(result) === JSON.stringify(plain),
    article: fast.innerHTML === reference.innerHTML && textNodes(fast) === textNodes(reference),
  };
}

const SMALL_DOCUMENT = '# A small document\n\nOne paragraph, and [a link](#a-small-document).\n';

/**
 * Leaves the 1 MB article for a small document: plain takes the old article out in one
 * step, fast hides it and takes it out over frames. `switched` is when the reader first
 * sees the small document; the frame gaps run from the leave to the small article enriched.
 */
async function leave(path: Path, name: string) {
  await open('fast', name);
  await frame();
  const frames = watchFrames();
  const started = performance.now();
  const small = await renderMarkdown(SMALL_DOCUMENT);
  let removal = 0;
  if (path === 'plain') {
    const r0 = performance.now();
    article().replaceChildren();
    removal = performance.now() - r0;
  } else await emptyInSlices(article());
  article().append(prepareArticle(small.html, context));
  const switched = (await frame()) - started;
  await enrichDocument(article(), '', context);
  const complete = (await frame()) - started;
  const longestGap = frames.stop();
  await settle();
  return { switched, complete, removal, longestGap };
}

/** Ten seconds of frames, for the engine to collect what the page let go of. */
async function settle() {
  const until = performance.now() + 10_000;
  for (let now = 0; now < until; now = await frame()) {
    // Frames go by.
  }
}

/** The home screen's state, the article empty; the driver reads the memory after it. */
async function blank() {
  article().replaceChildren();
  await settle();
  return {};
}

declare global {
  interface Window {
    skvoLarge: {
      leave: typeof leave;
      blank: typeof blank;
      open: typeof open;
      reload: typeof reload;
      hostile: typeof hostile;
      compare: typeof compare;
    };
  }
}

window.skvoLarge = { open, reload, hostile, compare, leave, blank };

// Where the time of one render goes, for looking into a slow engine.
async function renderPhases(name: string) {
  const text = await corpus(name);
  // A parser of the renderer's own configuration that notes when lexing is over.
  let lexed = 0;
  let tokens = 0;
  const timed = createMarkdownParser().use({
    hooks: {
      processAllTokens(all) {
        lexed = performance.now();
        tokens = all.length;
        return all;
      },
    },
  });
  const l0 = performance.now();
  timed.parse(text, parseOptions(newRenderState()));
  const lex = lexed - l0;
  const parse = performance.now() - l0;
  const t0 = performance.now();
  const result = await renderMarkdown(text);
  const t1 = performance.now();
  const s0 = performance.now();
  sanitizeHtml(result.html, []);
  const sanitize = performance.now() - s0;
  const w0 = performance.now();
  const render = renderProgressively(text, 600_000);
  let firstGroup = 0;
  render.subscribe(() => (firstGroup ||= performance.now() - w0));
  await render.done;
  const t2 = performance.now();
  return {
    plainRender: t1 - t0,
    lex,
    sanitize,
    tokens,
    parse,
    workerFirstGroup: firstGroup,
    workerDone: t2 - w0,
    html: result.html.length,
  };
}
(window as unknown as Record<string, unknown>).skvoPhases = renderPhases;
