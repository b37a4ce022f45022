import { useEffect, useRef } from 'react';

export interface KeyActions {
  lightboxOpen: boolean;
  closeLightbox(): void;
  fontUp(): void;
  fontDown(): void;
  fontReset(): void;
  toggleTheme(): void;
  nextView(): void;
  /** Close, or nothing when neither a document nor paste mode is on. */
  close(): void;
  /** Prints what the document view shows; nothing on the other screens. */
  print(): void;
}

const TEXT_ENTRY = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

/** The search field of the top bar, focused and selected by Command-F or Control-F. */
export function focusSearchField(): void {
  const field = document.querySelector<HTMLInputElement>('input.search');
  field?.focus();
  field?.select();
}

/** Text typed or pasted on the paste screen, which W must not throw away. */
function unsavedPaste(): boolean {
  const area = document.querySelector<HTMLTextAreaElement>('textarea.paste-area');
  return Boolean(area && area.value !== '');
}

export function handleViewerKey(event: KeyboardEvent, actions: KeyActions): void {
  if (event.key === 'Escape' && actions.lightboxOpen) {
    actions.closeLightbox();
    return;
  }
  if ((event.key === 'f' || event.key === 'F') && (event.metaKey || event.ctrlKey)) {
    event.preventDefault();
    focusSearchField();
    return;
  }
  // Control-P prints what is shown once it is complete, from anywhere in the page, rather
  // than the engine printing the page as it stands.
  if ((event.key === 'p' || event.key === 'P') && (event.metaKey || event.ctrlKey)) {
    event.preventDefault();
    actions.print();
    return;
  }
  const target = event.target as Element | null;
  if (target && TEXT_ENTRY.has(target.tagName)) return;
  // A chord with Control, Alt or Command belongs to the system, the web view or an input
  // method, never to the one-key commands below.
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  switch (event.key) {
    case '+':
    case '=':
      actions.fontUp();
      break;
    case '-':
      actions.fontDown();
      break;
    case '0':
      actions.fontReset();
      break;
    case 't':
    case 'T':
      actions.toggleTheme();
      break;
    case 's':
    case 'S':
      actions.nextView();
      break;
    case 'w':
    case 'W':
      if (!unsavedPaste()) actions.close();
      break;
  }
}

/** One key listener for the page's whole life, acting on the current state. */
export function useKeyboard(actions: KeyActions): void {
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => handleViewerKey(event, latest.current);
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
