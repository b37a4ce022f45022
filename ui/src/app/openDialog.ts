import { callHost } from '../host';

export const MARKDOWN_FILTER = {
  name: 'Markdown',
  extensions: ['md', 'markdown', 'mdown', 'mkd', 'txt'],
};

/** Asks the user for one document; null when the dialog was cancelled. */
export async function chooseDocument(): Promise<string | null> {
  const answer: unknown = await callHost('dialog_open', { filters: [MARKDOWN_FILTER] });
  return typeof answer === 'string' && answer !== '' ? answer : null;
}
