import { translate } from '../../i18n';
import type { EnrichContext } from './context';
import { wireCopyButton } from './copyButton';

export const CODE_COPY_SELECTOR = '.code-copy';

/** Labels a code block's copy button and makes it copy the code as written. */
export function codeCopyWiring(context: EnrichContext): (button: HTMLElement) => void {
  const label = translate(context.language, 'copy');
  const copied = translate(context.language, 'copiedBtn');
  return (button) =>
    wireCopyButton(button, label, copied, () => {
      const code = button.closest('.code-block')?.querySelector('code');
      return code?.textContent ?? '';
    });
}
