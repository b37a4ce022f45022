import { useEffect, useRef, useState } from 'react';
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
  /**
   * The button's name while its export runs, for an export that a second press (or Esc)
   * cancels; the others ignore presses until they end.
   */
  cancelKey?: string;
  run: (context: ExportContext) => Promise<void>;
}

// The export code loads when a button is first pressed.
const later = (name: ExportKind) => (context: ExportContext) =>
  loadExports().then((exports) => exports[name](context));

const BUTTONS: readonly Omit<ExportButton, 'run'>[] = [
  { kind: 'copyRich', icon: '📋', tooltipKey: 'copyRich', needsArticle: true },
  { kind: 'exportHtml', icon: '🌐', tooltipKey: 'exportHtml', needsArticle: false },
  { kind: 'exportDocx', icon: '📄', tooltipKey: 'exportWord', needsArticle: true },
  {
    kind: 'exportPdf',
    icon: '🖨️',
    tooltipKey: 'exportPdf',
    needsArticle: true,
    cancelKey: 'cancelPdf',
  },
];

export const EXPORT_BUTTONS: readonly ExportButton[] = BUTTONS.map((button) => ({
  ...button,
  run: later(button.kind),
}));

/**
 * Runs exports one at a time per button: a second click while one runs starts nothing (the
 * button is disabled, and the ref closes the gap before the next render), or cancels it where
 * the export can be cancelled, as Esc does. A rejected export puts its error text on the
 * status line. `progress` is what a running export shows over the status line.
 */
export function useExports(context: () => ExportContext) {
  const running = useRef(new Set<ExportKind>());
  const cancels = useRef(new Map<ExportKind, AbortController>());
  const [busy, setBusy] = useState<ReadonlySet<ExportKind>>(new Set());
  const [progress, setProgress] = useState<string | null>(null);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      for (const controller of cancels.current.values()) controller.abort();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const start = (button: ExportButton) => {
    if (running.current.has(button.kind)) {
      cancels.current.get(button.kind)?.abort();
      return;
    }
    const current = context();
    if (button.needsArticle && !current.article) return;
    running.current.add(button.kind);
    setBusy(new Set(running.current));
    const cancel = button.cancelKey ? new AbortController() : null;
    if (cancel) cancels.current.set(button.kind, cancel);
    button
      .run(cancel ? { ...current, signal: cancel.signal, showProgress: setProgress } : current)
      .catch((error: unknown) => current.setStatus(hostErrorText(error)))
      .finally(() => {
        running.current.delete(button.kind);
        cancels.current.delete(button.kind);
        setBusy(new Set(running.current));
      });
  };
  return { busy, start, progress };
}
