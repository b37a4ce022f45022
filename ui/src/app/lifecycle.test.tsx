// The viewer's lifecycle under interleavings: opens, drops, file changes, Close, read and
// render answers (or failures) and view changes in many orders, against the real App with a
// stand-in host. After every step the window must show one document consistently, nothing of
// a closed document may come back, and a saved place may only put the reader back in the
// document (and the moment) it was taken from.
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProgressiveRender } from '../render/offThread';
import type { RenderResult } from '../render/types';
import { installStandInHost, type StandInHost } from '../testSupport/standInHost';

const PIXEL =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

/** A render the test completes or fails when the row says so. */
interface HeldRender {
  text: string;
  finish: () => Promise<void>;
  fail: () => void;
}

const held = vi.hoisted(() => ({
  renders: [] as HeldRender[],
  /** What the reader-place log saw: where each place was taken and where it was applied. */
  places: [] as { takenIn: string; takenAt: number; appliedIn: string; appliedAt: number }[],
  moment: 0,
  /** The moments at which the reader changed the view. */
  viewChanges: [] as number[],
  shownDocument: (): string => '',
}));

vi.mock('./lazyModules', async (importOriginal) => {
  const original = await importOriginal<typeof import('./lazyModules')>();
  const { renderMarkdown } = await import('../render/renderMarkdown');
  return {
    ...original,
    loadRendering: async () => {
      const real = await original.loadRendering();
      const renderDocument = (text: string): ProgressiveRender => {
        const groups: string[] = [];
        const listeners = new Set<() => void>();
        let complete = false;
        let resolve: (result: RenderResult) => void = () => {};
        let reject: (error: unknown) => void = () => {};
        const done = new Promise<RenderResult>((yes, no) => {
          resolve = yes;
          reject = no;
        });
        done.catch(() => {});
        const end = () => {
          if (complete) return false;
          complete = true;
          return true;
        };
        const notify = () => listeners.forEach((listener) => listener());
        held.renders.push({
          text,
          finish: async () => {
            const result = await renderMarkdown(text);
            if (!end()) return;
            groups.push(result.html);
            resolve(result);
            notify();
          },
          fail: () => {
            if (!end()) return;
            reject(new real.RenderOverBudget(5000));
            notify();
          },
        });
        return {
          groups,
          restarts: 0,
          get complete() {
            return complete;
          },
          whole: true,
          done,
          subscribe(listener) {
            listeners.add(listener);
            return () => listeners.delete(listener);
          },
          cancel() {
            if (!end()) return;
            reject(new real.RenderCancelled());
            notify();
          },
        };
      };
      return { ...real, renderDocument };
    },
  };
});

type Place = import('./readerPlace').ReaderPlace & { takenIn?: string; takenAt?: number };
vi.mock('./readerPlace', async (importOriginal) => {
  const original = await importOriginal<typeof import('./readerPlace')>();
  return {
    noteReaderPlace: (): Place => ({
      ...original.noteReaderPlace(),
      takenIn: held.shownDocument(),
      takenAt: held.moment,
    }),
    restoreReaderPlace: (place: Place) => {
      held.places.push({
        takenIn: place.takenIn ?? '?',
        takenAt: place.takenAt ?? -1,
        appliedIn: held.shownDocument(),
        appliedAt: held.moment,
      });
      original.restoreReaderPlace(place);
    },
  };
});

// Each row drives a whole App through frames; a busy machine must not fail it on a clock.
vi.setConfig({ testTimeout: 180_000 });
const PATIENCE = { timeout: 60_000 };

const DIR = '/docs';
const pathOf = (name: string) => `${DIR}/${name}.md`;
const documentText = (name: string) => {
  const N = name.toUpperCase();
  return `# Doc ${N}\n\n![${name}](${name}.png)\n\n## Section ${N}1\n\ntext\n\n## Section ${N}2\n`;
};

let host: StandInHost;
let App: typeof import('./App').App;
let root: Root;
let container: HTMLElement;
/** The document the window should show: the last one whose open was answered, none after Close. */
let expected: string | null;
/** The reads the page asked for, by path, and whether each was an open or a re-read. */
let requested: { path: string; open: boolean }[];
/** Documents a render of which was made to fail. */
let failed: Set<string>;

beforeAll(async () => {
  host = installStandInHost();
  ({ App } = await import('./App'));
});

beforeEach(async () => {
  localStorage.clear();
  held.renders.length = 0;
  held.places.length = 0;
  held.moment = 0;
  held.viewChanges.length = 0;
  held.shownDocument = () => document.querySelector('.topbar .title b')?.textContent ?? '';
  host.calls.length = 0;
  host.reads.length = 0;
  host.files.clear();
  for (const name of ['a', 'b', 'c']) host.files.set(pathOf(name), documentText(name));
  expected = null;
  requested = [];
  failed = new Set();
  container = document.createElement('div');
  document.body.append(container);
  root = createRoot(container);
  await act(async () => root.render(<App />));
});

afterEach(async () => {
  await act(async () => root.unmount());
  container.remove();
});

/** Lets every answer already given run its course: tasks, frames and the fills they start. */
async function drain() {
  for (let i = 0; i < 4; i += 1) {
    await act(
      () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))),
    );
  }
}

const q = <E extends Element = HTMLElement>(selector: string) =>
  container.querySelector<E>(selector);
const texts = (selector: string) =>
  [...container.querySelectorAll(selector)].map((element) => element.textContent ?? '');

function noteReads(open: boolean, before: number) {
  for (const read of host.reads.slice(before)) requested.push({ path: read.path, open });
}

type Step =
  | ['open' | 'drop' | 'change', string]
  | ['read' | 'readFails', string]
  | ['render' | 'renderFails', string]
  | ['close']
  | ['view', 'rendered' | 'source' | 'split']
  | ['nextView'];

async function run(step: Step) {
  held.moment += 1;
  const [kind, arg] = step;
  const before = host.reads.length;
  switch (kind) {
    case 'open':
      host.emit('open-file', pathOf(arg));
      noteReads(true, before);
      break;
    case 'drop':
      host.emit('window-drop', { type: 'drop', paths: [pathOf(arg), pathOf('c')] });
      noteReads(true, before);
      break;
    case 'change':
      host.emit('file-changed', pathOf(arg));
      noteReads(false, before);
      break;
    case 'read':
    case 'readFails': {
      const read = host.reads.find((r) => r.path === pathOf(arg));
      const index = requested.findIndex((r) => r.path === pathOf(arg));
      expect(read, `a pending read of ${arg}`).toBeDefined();
      const [{ open }] = requested.splice(index, 1);
      if (kind === 'read') {
        read!.answer();
        if (open && host.files.has(pathOf(arg))) expected = arg;
      } else read!.fail('无法读取文件: gone');
      break;
    }
    case 'render':
    case 'renderFails': {
      // The render starts once the renderer's code has loaded.
      const render = await vi.waitFor(() => {
        const found = held.renders.findLast((r) => r.text.startsWith(`# Doc ${arg.toUpperCase()}`));
        expect(found, `a render of ${arg}`).toBeDefined();
        return found;
      }, PATIENCE);
      if (kind === 'render') await act(() => render!.finish());
      else {
        failed.add(arg);
        render!.fail();
      }
      break;
    }
    case 'close':
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'w', bubbles: true }));
      expected = null;
      break;
    case 'view': {
      held.viewChanges.push(held.moment);
      const select = q<HTMLSelectElement>('.topbar select:not(.lang)');
      expect(select).not.toBeNull();
      act(() => {
        select!.value = arg;
        select!.dispatchEvent(new Event('change', { bubbles: true }));
      });
      break;
    }
    case 'nextView':
      held.viewChanges.push(held.moment);
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', bubbles: true }));
      break;
  }
  await drain();
}

/** What must hold at every moment, whatever came before. */
function checkInvariants(where: string) {
  const letter = expected?.toUpperCase();
  if (expected === null) {
    // A long article may still be going out of a hidden view under the home screen.
    expect(q('.app:not(.leaving)'), `${where}: no document after Close`).toBeNull();
    expect(document.title, where).toBe('SKVO');
    return;
  }
  expect(q('.app'), `${where}: the document view`).not.toBeNull();
  expect(document.title, where).toBe(`${expected}.md — SKVO`);
  expect(q('.topbar .title b')?.textContent, where).toBe(`${expected}.md`);
  // A long article the reader left goes out hidden over frames before the next one comes in.
  for (const heading of texts('article.vq-content:not(.vq-leaving) h1'))
    expect(heading, where).toBe(`Doc ${letter}`);
  for (const entry of texts('.sidebar .outline a')) {
    expect(entry, `${where}: outline`).toMatch(new RegExp(`(Doc ${letter}|Section ${letter}\\d)$`));
  }
  // Only a document that could not be rendered has a diagnostic.
  if (q('.badge.warn')) expect(failed.has(expected), `${where}: hints badge`).toBe(true);
  const watched = host.calls.filter((call) => call.command === 'watch_file').at(-1);
  expect(watched?.args.path, `${where}: watch`).toBe(pathOf(expected));
  // Images are looked for beside the document their article came from.
  for (const call of host.calls.filter((c) => c.command === 'read_asset')) {
    const name = String(call.args.relPath).replace('.png', '');
    expect(call.args.mdPath, `${where}: image of ${name}`).toBe(pathOf(name));
  }
  for (const place of held.places) {
    expect(place.appliedIn, `${where}: a place of ${place.takenIn}`).toBe(place.takenIn);
    // The reader who changed the view since has moved on.
    const moved = held.viewChanges.some((at) => place.takenAt < at && at <= place.appliedAt);
    expect(moved, `${where}: a place from before a change of view`).toBe(false);
  }
}

async function play(steps: Step[]) {
  for (const [index, step] of steps.entries()) {
    await run(step);
    checkInvariants(`step ${index + 1} ${step.join(' ')}`);
  }
}

const shown = (name: string): Step[] => [
  ['open', name],
  ['read', name],
  ['render', name],
];

describe('the lifecycle holds one document on screen', () => {
  const rows: [string, Step[]][] = [
    [
      'a plain open, change and close',
      [...shown('a'), ['change', 'a'], ['read', 'a'], ['render', 'a'], ['close']],
    ],
    ['a re-read answered after Close', [...shown('a'), ['change', 'a'], ['close'], ['read', 'a']]],
    [
      'a re-read failing after Close',
      [...shown('a'), ['change', 'a'], ['close'], ['readFails', 'a']],
    ],
    [
      'a re-read of A answered after B was dropped',
      [
        ...shown('a'),
        ['change', 'a'],
        ['drop', 'b'],
        ['read', 'b'],
        ['read', 'a'],
        ['render', 'b'],
      ],
    ],
    [
      'a file change, then at once another document',
      [
        ...shown('a'),
        ['change', 'a'],
        ['read', 'a'],
        ['open', 'b'],
        ['read', 'b'],
        ['render', 'a'],
        ['render', 'b'],
      ],
    ],
    [
      'Close while a re-read renders, then another document',
      [...shown('a'), ['change', 'a'], ['read', 'a'], ['close'], ['render', 'a'], ...shown('b')],
    ],
    [
      'a re-read whose render fails, then another document',
      [...shown('a'), ['change', 'a'], ['read', 'a'], ['renderFails', 'a'], ...shown('b')],
    ],
    [
      'a document opened while the previous one still renders',
      [
        ['open', 'a'],
        ['read', 'a'],
        ['open', 'b'],
        ['read', 'b'],
        ['render', 'a'],
        ['render', 'b'],
      ],
    ],
    [
      'renders answered in the reverse order',
      [
        ['open', 'a'],
        ['read', 'a'],
        ['drop', 'b'],
        ['read', 'b'],
        ['render', 'b'],
        ['render', 'a'],
      ],
    ],
    [
      'a failing document, then one that renders',
      [
        ...shown('a'),
        ['view', 'split'],
        ['open', 'c'],
        ['read', 'c'],
        ['renderFails', 'c'],
        ...shown('b'),
      ],
    ],
    [
      'reads answered in the reverse order',
      [
        ['open', 'a'],
        ['open', 'b'],
        ['read', 'b'],
        ['read', 'a'],
        ['render', 'b'],
        ['render', 'a'],
      ],
    ],
    [
      'a view change during a re-read',
      [
        ...shown('a'),
        ['change', 'a'],
        ['view', 'source'],
        ['read', 'a'],
        ['render', 'a'],
        ['nextView'],
      ],
    ],
    [
      'a file change in the source view, then another view',
      [
        ...shown('a'),
        ['view', 'source'],
        ['change', 'a'],
        ['read', 'a'],
        ['render', 'a'],
        ['nextView'],
      ],
    ],
    ['a failed open beside the shown document', [...shown('a'), ['open', 'x'], ['readFails', 'x']]],
  ];

  it.each(rows)('%s', async (_name, steps) => {
    await play(steps);
  });

  it('puts the reader back after a re-read of the document the place came from', async () => {
    await play([...shown('a'), ['change', 'a'], ['read', 'a'], ['render', 'a']]);
    expect(held.places.filter((place) => place.takenIn === 'a.md').length).toBeGreaterThan(0);
  });
});

describe('pasted text', () => {
  it('replaces the shown text without a glimpse of the paste screen', async () => {
    act(() => window.__skvoTestImport!('# Doc P\n'));
    await run(['render', 'p']);
    expect(q('article.vq-content h1')?.textContent).toBe('Doc P');
    act(() => window.__skvoTestImport!('# Doc Q\n'));
    expect(q('.paste-area')).toBeNull();
    expect(q('article.vq-content')?.getAttribute('aria-busy')).toBe('true');
    expect(q('article.vq-content h1')).toBeNull();
    await run(['render', 'q']);
    expect(q('article.vq-content h1')?.textContent).toBe('Doc Q');
  });
});

describe('view mode', () => {
  it('keeps the reader’s split view across a document that cannot be rendered', async () => {
    await play([
      ...shown('a'),
      ['view', 'split'],
      ['open', 'c'],
      ['read', 'c'],
      ['renderFails', 'c'],
    ]);
    const select = () => q<HTMLSelectElement>('.topbar select:not(.lang)')!.value;
    expect(select()).toBe('source');
    expect(q('pre.source')).not.toBeNull();
    expect(q('article.vq-content')).toBeNull();
    expect(texts('.sidebar .diags li.error')).toHaveLength(1);
    await play(shown('b'));
    expect(select()).toBe('split');
    expect(q('.body.mode-split article.vq-content h1')?.textContent).toBe('Doc B');
  });

  it('takes the reader’s choice while the source stands in', async () => {
    await play([...shown('c').slice(0, 2), ['renderFails', 'c'], ['view', 'split']]);
    expect(q('.body.mode-split')).not.toBeNull();
  });
});

describe('Close', () => {
  it('leaves no picture and no reading progress for the next document', async () => {
    host.files.set(pathOf('a'), `# Doc A\n\n![a](a.png)\n\n${'para\n\n'.repeat(20)}`);
    const invoke = window.__SKVO_IPC__!.invoke;
    window.__SKVO_IPC__!.invoke = (command, args) =>
      command === 'read_asset' ? Promise.resolve({ data_url: PIXEL }) : invoke(command, args);
    try {
      await play(shown('a'));
      await vi.waitFor(
        () => expect(q('article.vq-content img')?.getAttribute('src')).toBe(PIXEL),
        PATIENCE,
      );
      act(() => q('article.vq-content img')!.click());
      // The picture viewer is a dialog outside the page's root.
      expect(document.querySelector('.lightbox')).not.toBeNull();
      const area = q('main.content')!;
      Object.defineProperties(area, {
        scrollHeight: { value: 1000, configurable: true },
        clientHeight: { value: 500, configurable: true },
        scrollTop: { value: 250, configurable: true, writable: true },
      });
      act(() => area.dispatchEvent(new Event('scroll')));
      expect(texts('.statusbar span')[1]).toBe('📖 50%');
      await play([['close'], ...shown('b')]);
      expect(document.querySelector('.lightbox')).toBeNull();
      expect(texts('.statusbar span')[1]).toBe('📖 0%');
    } finally {
      window.__SKVO_IPC__!.invoke = invoke;
    }
  });
});

describe('Close of a long article', () => {
  // Over the count of elements an article may hold and still be emptied in one step.
  const LONG = `# Doc A\n\n${'para\n\n'.repeat(2500)}`;
  const closeKey = () =>
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'w', bubbles: true }));
    });

  it.each([
    ['back to the home screen', []],
    [
      'and at once another document',
      [
        ['open', 'b'],
        ['read', 'b'],
        ['render', 'b'],
      ],
    ],
  ] as [string, Step[]][])(
    'shows the next screen at once and leaves nothing of the article: %s',
    async (_, next) => {
      host.files.set(pathOf('a'), LONG);
      await play(shown('a'));
      await vi.waitFor(
        () => expect(q('article.vq-content')?.getAttribute('aria-busy')).toBe('false'),
        PATIENCE,
      );
      const article = q('article.vq-content')!;
      expect(article.childElementCount).toBeGreaterThan(2000);
      closeKey();
      expected = null;
      expect(q('.home'), 'the home screen with the Close').not.toBeNull();
      expect(document.title).toBe('SKVO');
      await play(next);
      // The next document's article may be the same element; of the old one nothing stays.
      await vi.waitFor(() => {
        if (next.length === 0) expect(q('.app')).toBeNull();
        expect(article.textContent, 'the old article emptied').not.toContain('para');
      }, PATIENCE);
      await drain();
      checkInvariants('after the leave');
      if (next.length === 0) expect(article.childNodes.length).toBe(0);
    },
  );
});

describe('the home screen', () => {
  it('says why an open failed', async () => {
    expect(q('.home-status')).toBeNull();
    await play([
      ['open', 'x'],
      ['read', 'x'],
    ]);
    expect(q('.home-status')?.textContent).toBe(`打开失败：无法读取文件: ${pathOf('x')}`);
    await play(shown('a'));
    await play([['close']]);
    expect(q('.home-status')).toBeNull();
  });
});
