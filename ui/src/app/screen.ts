import type { MarkdownFile } from '../host';
import type { RenderResult } from '../render/types';

export type Screen = 'paste' | 'home' | 'document';

interface ScreenInputs {
  openFile: MarkdownFile | null;
  pastedText: string | null;
  renderResult: RenderResult | null;
  /** A document is being rendered and shows as it arrives. */
  rendering?: boolean;
}

/** Which screen the viewer shows; the first matching row wins. */
export function chooseScreen({
  openFile,
  pastedText,
  renderResult,
  rendering = false,
}: ScreenInputs): Screen {
  if (!openFile && pastedText !== null && !renderResult && !rendering) return 'paste';
  if (!openFile && pastedText === null) return 'home';
  return 'document';
}
