// The four exports behind the top bar's buttons. Each works on what the viewer hands it
// and reports its outcome through `setStatus`.
import type { Language } from '../i18n';
import type { RenderResult } from '../render/types';

/** What an export reads from the viewer at the moment its button is pressed. */
export interface ExportContext {
  renderResult: RenderResult | null;
  /** The open file's `name`, or null for pasted text. */
  fileName: string | null;
  /** The Markdown source shown (file content or pasted text). */
  sourceText: string;
  /** The live article element (class `vq-content`), when it is mounted. */
  article: HTMLElement | null;
  language: Language;
  setStatus: (text: string) => void;
}

const pending = (what: string) => (): Promise<void> =>
  Promise.reject(new Error(`${what} export is being built`));

export const exportHtml: (context: ExportContext) => Promise<void> = pending('HTML');
export const copyRich: (context: ExportContext) => Promise<void> = pending('Rich copy');
export const exportPdf: (context: ExportContext) => Promise<void> = pending('PDF');
export const exportDocx: (context: ExportContext) => Promise<void> = pending('DOCX');
