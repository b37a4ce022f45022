import type { MarkdownFile } from '../host';
import type { RenderResult } from '../render/types';

export type Screen = 'paste' | 'home' | 'document';

interface ScreenInputs {
  openFile: MarkdownFile | null;
  pastedText: string | null;
  renderResult: RenderResult | null;
}

/** Which screen the viewer shows; the first matching row wins. */
export function chooseScreen({ openFile, pastedText, renderResult }: ScreenInputs): Screen {
  if (!openFile && pastedText !== null && !renderResult) return 'paste';
  if (!openFile && pastedText === null) return 'home';
  return 'document';
}
