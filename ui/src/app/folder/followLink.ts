import { callHost, hostErrorText, type LinkTarget } from '../../host';
import { folderTexts, type Language } from '../../i18n';
import { baseName } from '../paths';

export interface LinkActions {
  language: Language;
  /** Opens a Markdown file in this window and goes to the heading `fragment` names. */
  openLinked: (path: string, fragment: string) => void;
  setStatus: (text: string) => void;
}

/** The shell's confirmation answers a promise; a plain browser answers at once. */
async function confirmed(question: string): Promise<boolean> {
  return Boolean(await (window.confirm(question) as boolean | Promise<boolean>));
}

/** The status text for a target that is not opened. */
export function notOpenedText(target: LinkTarget, href: string, language: Language): string {
  const texts = folderTexts(language);
  if (target.kind === 'missing') return texts.linkMissing(target.path);
  switch (target.reason) {
    case 'special':
      return texts.linkSpecial(target.path);
    case 'not-local':
      return texts.linkNotLocal(href);
    default:
      return texts.linkRunnable(target.path);
  }
}

/**
 * A relative link of the document at `documentPath`, clicked by the reader: a Markdown file
 * opens here, another file opens in its application once the reader agrees (every time), and
 * anything missing or runnable is said on the status line while the document stays.
 */
export async function followLocalLink(
  href: string,
  documentPath: string,
  actions: LinkActions,
): Promise<void> {
  let target: LinkTarget;
  try {
    target = await callHost('resolve_link', { mdPath: documentPath, href });
  } catch (error) {
    actions.setStatus(hostErrorText(error));
    return;
  }
  const texts = folderTexts(actions.language);
  if (target.kind === 'markdown') {
    actions.openLinked(target.path, target.fragment);
  } else if (target.kind === 'other') {
    const name = baseName(target.path);
    if (!(await confirmed(texts.openFileQuestion(name, target.path)))) return;
    try {
      await callHost('open_local_file', { path: target.path });
      actions.setStatus(texts.fileOpened(name));
    } catch (error) {
      actions.setStatus(hostErrorText(error));
    }
  } else {
    actions.setStatus(notOpenedText(target, href, actions.language));
  }
}
