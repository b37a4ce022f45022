// The four exports behind the top bar's buttons. Each works on what the viewer hands it
// and reports its outcome through `setStatus`.
import { articleReady } from '../article/articleReady';
import { exportNotice, pdfProgress, translate, type Language } from '../i18n';
import type { RenderResult } from '../render/types';
import { documentBaseName } from './baseName';
import { renderDocx } from './docxExport';
import { standaloneHtml } from './htmlExport';
import { mathFontRules } from './mathFonts';
import { exportPdfFile } from './pdfExport';
import { writeRichClipboard } from './richCopy';
import { saveBinaryFile, saveTextFile, WriteFailedError } from './save';
import { collectStyles } from './styles';

export { documentBaseName } from './baseName';
export { saveBinaryFile, saveTextFile } from './save';
export { collectStyles } from './styles';
export { captureElement, canvasHasContent, elementToPng } from './capture';

/** One document as the viewer holds it. */
export interface ExportedDocument {
  /** Which content this is: every open, re-read, paste or close gives a new one. */
  generation: number;
  /** The open file's `name`, or null for pasted text. */
  fileName: string | null;
  /** The Markdown source (file content or pasted text). */
  sourceText: string;
  /** The render result of this content, once there is one. */
  renderResult: RenderResult | null;
}

/** What an export reads from the viewer. */
export interface ExportContext {
  /** The document on screen when the button was pressed: the one the export writes. */
  pressed: ExportedDocument;
  /** The document on screen when asked. */
  current: () => ExportedDocument;
  /** The live article element (class `vq-content`), when it is mounted. */
  article: HTMLElement | null;
  language: Language;
  setStatus: (text: string) => void;
  /**
   * Shows how far a long export is on the status line, over its text, until called with
   * null; optional, as is `signal`, aborted when the reader cancels the export.
   */
  showProgress?: (text: string | null) => void;
  signal?: AbortSignal;
}

/** Whether the viewer still holds the document the export was pressed for. */
function stillPressed(context: ExportContext): boolean {
  return context.current().generation === context.pressed.generation;
}

function abandon(context: ExportContext): null {
  context.setStatus(exportNotice(context.language, 'exportAbandoned'));
  return null;
}

/**
 * The pressed document with its render result, once the article shows it complete. An export
 * pressed while a document arrives waits for it; when another content replaces it first (the
 * wait then runs on through that one), the export is given up with a status text rather than
 * writing one document's name and source around another one's article. Null, with nothing
 * said, when the article left the page (the document was closed) or there is nothing rendered.
 */
async function readyDocument(context: ExportContext): Promise<ExportedDocument | null> {
  if (context.article && !(await articleReady(context.article))) return null;
  if (!stillPressed(context)) return abandon(context);
  const { renderResult } = context.current();
  return renderResult ? { ...context.pressed, renderResult } : null;
}

/** 🌐: the renderer's output with the page's styles, as a standalone HTML file. */
export async function exportHtml(context: ExportContext): Promise<void> {
  // In the source view there is no article to wait for: the render result alone is written.
  const ready = await readyDocument(context);
  if (!ready?.renderResult) return;
  const { fileName, renderResult } = ready;
  // The page's font rules name files the standalone file cannot reach; it carries the ones its
  // formulas use instead.
  const styles =
    collectStyles(document, (rule) => !(rule instanceof CSSFontFaceRule)) +
    '\n' +
    (await mathFontRules(renderResult.html));
  const text = standaloneHtml(fileName ?? 'document', styles, renderResult.html);
  const name = `${documentBaseName(fileName)}.html`;
  if (await saveTextFile(name, text, 'text/html')) {
    context.setStatus(translate(context.language, 'exported'));
  }
}

/** 📋: the document as rich text and as Markdown. A refused clipboard changes nothing. */
export async function copyRich(context: ExportContext): Promise<void> {
  if (!context.article) return;
  const ready = await readyDocument(context);
  if (!ready) return;
  try {
    // The article's markup is read at once, before anything else can replace it.
    await writeRichClipboard(context.article, ready.sourceText);
  } catch {
    return;
  }
  context.setStatus(translate(context.language, 'copied_rich'));
}

/** 🖨️: an A4 PDF of the article; when it cannot be made, the print dialog instead. */
export async function exportPdf(context: ExportContext): Promise<void> {
  if (!context.article) return;
  const ready = await readyDocument(context);
  if (!ready) return;
  const { language, signal, showProgress } = context;
  let saved: boolean;
  try {
    // The PDF is made from a copy of the article taken at once, so a document arriving while
    // the pages are drawn does not reach it.
    saved = await exportPdfFile(context.article, documentBaseName(ready.fileName), {
      signal,
      onPages: (done, count) => showProgress?.(pdfProgress(language, done, count)),
    });
  } catch (error) {
    if (error instanceof WriteFailedError) {
      context.setStatus(error.message);
      return;
    }
    if (signal?.aborted) {
      context.setStatus(translate(language, 'pdfCancelled'));
      return;
    }
    console.error('[SKVO] PDF export failed', error);
    window.print();
    return;
  } finally {
    showProgress?.(null);
  }
  if (saved) context.setStatus(translate(context.language, 'exported'));
}

/** 📄: a Word document of the article. */
export async function exportDocx(context: ExportContext): Promise<void> {
  if (!context.article) return;
  const ready = await readyDocument(context);
  if (!ready) return;
  try {
    // The blocks are read from the live article over several frames: a document arriving
    // meanwhile would mix into them.
    const bytes = await renderDocx(context.article);
    if (!stillPressed(context)) {
      abandon(context);
      return;
    }
    if (await saveBinaryFile(`${documentBaseName(ready.fileName)}.docx`, bytes)) {
      context.setStatus(translate(context.language, 'exported'));
    }
  } catch (error) {
    if (error instanceof WriteFailedError) {
      context.setStatus(error.message);
      return;
    }
    console.error('[SKVO] DOCX export failed', error);
    context.setStatus(translate(context.language, 'openFail'));
  }
}
