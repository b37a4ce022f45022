import { useLayoutEffect, useRef, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { accessibleName, type Language } from '../i18n';

interface LightboxProps {
  src: string;
  language: Language;
  onClose: () => void;
}

/** Where the focus goes back to when the picture it came from has gone meanwhile. */
function fallbackFocus(): HTMLElement | null {
  return document.querySelector<HTMLElement>('main.content');
}

/**
 * The picture viewer: a modal dialog. It sits outside the page's root, and everything else
 * in the page's body is inert while it is open, so neither Tab nor a screen reader reaches what lies behind; the focus comes
 * back to where it was (the picture) when it closes.
 */
export function Lightbox({ src, language, onClose }: LightboxProps) {
  const dialog = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const behind = [...document.body.children].filter(
      (element) => element !== dialog.current && !element.hasAttribute('inert'),
    );
    for (const element of behind) element.setAttribute('inert', '');
    dialog.current?.focus();
    return () => {
      for (const element of behind) element.removeAttribute('inert');
      const back = opener?.isConnected ? opener : fallbackFocus();
      back?.focus({ preventScroll: true });
    };
  }, []);
  // Nothing inside takes the focus but the dialog itself, so Tab stays where it is.
  const keepFocus = (event: KeyboardEvent) => {
    if (event.key === 'Tab') event.preventDefault();
  };
  return createPortal(
    <div
      className="lightbox no-print"
      role="dialog"
      aria-modal="true"
      aria-label={accessibleName(language, 'imageViewer')}
      aria-describedby="vq-lightbox-tip"
      tabIndex={-1}
      ref={dialog}
      onClick={onClose}
      onKeyDown={keepFocus}
    >
      <img src={src} alt="" />
      <span className="lightbox-tip" id="vq-lightbox-tip" lang="zh">
        点击任意处或按 Esc 关闭
      </span>
    </div>,
    document.body,
  );
}
