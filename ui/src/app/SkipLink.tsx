import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { accessibleName, type Language } from '../i18n';
import { focusAsTheReaderWould } from './keyboardFocus';

interface SkipLinkProps {
  language: Language;
  /** The document's scroll area. */
  target: RefObject<HTMLElement | null>;
}

/**
 * The first Tab stop of the document view, shown only while it has the focus: past the top
 * bar and the outline straight into the document, keeping the reader's place. It lives at
 * the very start of the page's body, ahead of everything the view draws.
 */
export function SkipLink({ language, target }: SkipLinkProps) {
  const [holder] = useState(() => document.createElement('div'));
  useLayoutEffect(() => {
    document.body.prepend(holder);
    return () => holder.remove();
  }, [holder]);
  return createPortal(
    <a
      className="skip-link no-print"
      href="#vq-content"
      onClick={(event) => {
        event.preventDefault();
        target.current?.focus({ preventScroll: true });
      }}
    >
      {accessibleName(language, 'skipToDocument')}
    </a>,
    holder,
  );
}

/**
 * When the document view appears with the focus nowhere (the home or paste screen it replaced
 * took the focused control with it), the scroll area takes it, so Page Down, Space, the arrows
 * and End scroll the document at once. It frames itself only for a reader on the keyboard.
 */
export function useFocusOnArrival(area: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const active = document.activeElement;
    if ((active === null || active === document.body) && area.current) {
      focusAsTheReaderWould(area.current);
    }
  }, [area]);
}
