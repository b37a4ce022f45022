// The four exports behind the top bar's buttons. Each works on what the viewer hands it
// and reports its outcome through `setStatus`.
import { articleReady } from '../article/articleReady';
import { pdfProgress, translate, type Language } from '../i18n';
import type { RenderResult } from '../render/types';
import { documentBaseName } from './baseName';
import { exportDocxFile } from './docxExport';
import { standaloneHtml } from './htmlExport';
import { mathFontRules } from './mathFonts';
import { exportPdfFile } from './pdfExport';
import { writeRichClipboard } from './richCopy';
import { saveTextFile } from './save';
import { collectStyles } from './styles';

export { documentBaseName } from './baseName';
export { saveBinaryFile, saveTextFile } from './save';
export { collectStyles } from './styles';
export { captureElement, canvasHasContent, elementToPng } from './capture';

/** What an export reads from the viewer at the moment its button is pressed. */
export interface ExportContext {
  /**
   * The render result on screen when asked. An export pressed while a document arrives asks
   * once the article is complete, and so takes the document that arrived.
   */
  renderResult: () => RenderResult | null;
  /** The open file's `name`, or null for pasted text. */
  fileName: string | null;
  /** The Markdown source shown (file content or pasted text). */
  sourceText: string;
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

/** 🌐: the renderer's output with the page's styles, as a standalone HTML file. */
export async function exportHtml(context: ExportContext): Promise<void> {
  // The source view has no article to wait for; what it shows was rendered already.
  if (context.article && !(await articleReady(context.article))) return;
  const renderResult = context.renderResult();
  const { fileName } = context;
  if (!renderResult) return;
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
  if (!context.article || !(await articleReady(context.article))) return;
  try {
    await writeRichClipboard(context.article, context.sourceText);
  } catch {
    return;
  }
  context.setStatus(translate(context.language, 'copied_rich'));
}

/** 🖨️: an A4 PDF of the article; when it cannot be made, the print dialog instead. */
export async function exportPdf(context: ExportContext): Promise<void> {
  if (!context.article || !(await articleReady(context.article))) return;
  const { language, signal, showProgress } = context;
  let saved: boolean;
  try {
    saved = await exportPdfFile(context.article, documentBaseName(context.fileName), {
      signal,
      onPages: (done, count) => showProgress?.(pdfProgress(language, done, count)),
    });
  } catch (error) {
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
  if (!context.article || !(await articleReady(context.article))) return;
  try {
    if (await exportDocxFile(context.article, documentBaseName(context.fileName))) {
      context.setStatus(translate(context.language, 'exported'));
    }
  } catch (error) {
    console.error('[SKVO] DOCX export failed', error);
    context.setStatus(translate(context.language, 'openFail'));
  }
}
