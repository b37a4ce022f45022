import type { MouseEvent } from 'react';
import { hostErrorText } from '../host';
import { callHost } from './callHost';
import { externalLinkQuestion, isExternalHref, relativeLinkNotice } from './externalLink';
import { moveFocusTo } from './moveFocus';

/** The shell's confirmation answers a promise; a plain browser answers at once. */
async function confirmed(question: string): Promise<boolean> {
  return Boolean(await (window.confirm(question) as boolean | Promise<boolean>));
}

async function openExternal(href: string): Promise<void> {
  if (!(await confirmed(externalLinkQuestion(href)))) return;
  try {
    await callHost('open_external', { url: href });
  } catch (error) {
    window.alert(hostErrorText(error));
  }
}

/**
 * Links in a document never navigate the viewer: web and mail links go to the system after the
 * reader agrees, fragment links scroll, and every other link explains why it does not open.
 */
export function handleContentClick(event: MouseEvent<HTMLElement>): void {
  const link = (event.target as Element | null)?.closest?.('a');
  if (!link || !event.currentTarget.contains(link)) return;
  const href = link.getAttribute('href') ?? '';
  event.preventDefault();
  if (isExternalHref(href)) {
    void openExternal(href);
  } else if (href.startsWith('#')) {
    moveFocusTo(document.getElementById(href.slice(1)));
  } else {
    window.alert(relativeLinkNotice(href));
  }
}
