import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { markArticleBusy } from '../article/articleReady';
import { exportNotice } from '../i18n';
import type { RenderResult } from '../render/types';
import { copyRich, exportDocx, exportHtml, exportPdf, type ExportedDocument } from './index';

// What an export writes, and where. The saving, the PDF and the Word file stand in here; the
// real-window export tests make them for real.
const written = vi.hoisted(() => ({
  files: [] as { name: string; text?: string }[],
  clipboard: [] as { html: string; text: string }[],
  // Runs while the Word blocks are read, as a document arriving then would.
  duringDocx: () => {},
}));

vi.mock('./save', () => ({
  saveTextFile: (name: string, text: string) => {
    written.files.push({ name, text });
    return Promise.resolve(true);
  },
  saveBinaryFile: (name: string) => {
    written.files.push({ name });
    return Promise.resolve(true);
  },
}));
vi.mock('./pdfExport', () => ({
  exportPdfFile: (article: HTMLElement, baseName: string) => {
    written.files.push({ name: `${baseName}.pdf`, text: article.textContent ?? '' });
    return Promise.resolve(true);
  },
}));
vi.mock('./docxExport', () => ({
  renderDocx: async (article: HTMLElement) => {
    const text = article.textContent ?? '';
    await Promise.resolve();
    written.duringDocx();
    return new TextEncoder().encode(text);
  },
}));
vi.mock('./mathFonts', () => ({ mathFontRules: () => Promise.resolve('') }));
vi.mock('./richCopy', () => ({
  writeRichClipboard: (article: HTMLElement, text: string) => {
    written.clipboard.push({ html: article.innerHTML, text });
    return Promise.resolve();
  },
}));

function rendered(text: string): RenderResult {
  return {
    html: `<p>${text}</p>`,
    frontMatter: { data: null, raw: null },
    headings: [],
    mermaidCount: 0,
    diagnostics: [],
  } as unknown as RenderResult;
}

const alpha: ExportedDocument = {
  generation: 1,
  fileName: 'alpha.md',
  sourceText: 'alpha text',
  renderResult: rendered('alpha'),
};
const beta: ExportedDocument = {
  generation: 2,
  fileName: 'beta.md',
  sourceText: 'beta text',
  renderResult: rendered('beta'),
};

let onScreen: ExportedDocument;
let article: HTMLElement;
let statuses: string[];

/** The viewer showing `next` in the article, as its fill does when the document is complete. */
function show(next: ExportedDocument) {
  onScreen = next;
  article.innerHTML = next.renderResult?.html ?? '';
}

beforeEach(() => {
  written.files = [];
  written.clipboard = [];
  written.duringDocx = () => {};
  statuses = [];
  article = document.createElement('article');
  document.body.append(article);
});

afterEach(() => document.body.replaceChildren());

const EXPORTS = [
  ['HTML', exportHtml],
  ['Word', exportDocx],
  ['PDF', exportPdf],
  ['rich copy', copyRich],
] as const;

/** Presses the export while alpha arrives: alpha's name and source are on screen already. */
function pressWhileAlphaArrives(run: (typeof EXPORTS)[number][1]) {
  onScreen = { ...alpha, renderResult: null };
  markArticleBusy(article, true);
  return run({
    pressed: onScreen,
    current: () => onScreen,
    article,
    language: 'en',
    setStatus: (text) => statuses.push(text),
  });
}

describe('an export pressed while a document arrives', () => {
  it.each(EXPORTS)('%s writes the arrived document whole', async (_name, run) => {
    const done = pressWhileAlphaArrives(run);
    show(alpha);
    markArticleBusy(article, false);
    await done;
    const everything = JSON.stringify([written.files, written.clipboard]);
    expect(everything).not.toContain('beta');
    expect(written.files.length + written.clipboard.length).toBe(1);
    expect(everything).toContain('alpha');
  });

  it.each(EXPORTS)('%s is given up when another document came first', async (_name, run) => {
    const done = pressWhileAlphaArrives(run);
    // A second document opens before alpha is complete; the article waits on through it.
    show(beta);
    markArticleBusy(article, false);
    await done;
    expect(written.files).toEqual([]);
    expect(written.clipboard).toEqual([]);
    expect(statuses).toEqual([exportNotice('en', 'exportAbandoned')]);
  });
});

it('a Word file is given up when another document arrives while its blocks are read', async () => {
  show(alpha);
  written.duringDocx = () => show(beta);
  await exportDocx({
    pressed: alpha,
    current: () => onScreen,
    article,
    language: 'de',
    setStatus: (text) => statuses.push(text),
  });
  expect(written.files).toEqual([]);
  expect(statuses).toEqual([exportNotice('de', 'exportAbandoned')]);
});
