import { useRef, useState } from 'react';
import type { ExportContext } from '../export';
import { hostErrorText } from '../host';
import { loadExports } from './lazyModules';

export type ExportKind = 'copyRich' | 'exportHtml' | 'exportDocx' | 'exportPdf';

interface ExportButton {
  kind: ExportKind;
  icon: string;
  tooltipKey: string;
  /** Rich copy, PDF and DOCX work on the live article, which the source view does not have. */
  needsArticle: boolean;
  run: (context: ExportContext) => Promise<void>;
}

// The export code loads when a button is first pressed.
const later = (name: ExportKind) => (context: ExportContext) =>
  loadExports().then((exports) => exports[name](context));

const BUTTONS: readonly Omit<ExportButton, 'run'>[] = [
  { kind: 'copyRich', icon: '📋', tooltipKey: 'copyRich', needsArticle: true },
  { kind: 'exportHtml', icon: '🌐', tooltipKey: 'exportHtml', needsArticle: false },
  { kind: 'exportDocx', icon: '📄', tooltipKey: 'exportWord', needsArticle: true },
  { kind: 'exportPdf', icon: '🖨️', tooltipKey: 'exportPdf', needsArticle: true },
];

export const EXPORT_BUTTONS: readonly ExportButton[] = BUTTONS.map((button) => ({
  ...button,
  run: later(button.kind),
}));

/**
 * Runs exports one at a time per button: a second click while one runs starts nothing (the
 * button is disabled, and the ref closes the gap before the next render). A rejected export
 * puts its error text on the status line.
 */
export function useExports(context: () => ExportContext) {
  const running = useRef(new Set<ExportKind>());
  const [busy, setBusy] = useState<ReadonlySet<ExportKind>>(new Set());

  const start = (button: ExportButton) => {
    if (running.current.has(button.kind)) return;
    const current = context();
    if (button.needsArticle && !current.article) return;
    running.current.add(button.kind);
    setBusy(new Set(running.current));
    button
      .run(current)
      .catch((error: unknown) => current.setStatus(hostErrorText(error)))
      .finally(() => {
        running.current.delete(button.kind);
        setBusy(new Set(running.current));
      });
  };
  return { busy, start };
}
