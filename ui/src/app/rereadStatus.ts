import { hostErrorText } from '../host';
import { translate, type Language } from '../i18n';

/**
 * A changed document that could not be read again (gone, unreadable, a folder or a pipe in its
 * place): the status says so, with the host's reason, instead of announcing a refresh.
 */
export function rereadFailedStatus(language: Language, error: unknown): string {
  return `${translate(language, 'rereadFail')} (${hostErrorText(error)})`;
}
