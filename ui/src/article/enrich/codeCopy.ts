import { translate } from '../../i18n';
import type { EnrichContext } from './context';
import { wireCopyButton } from './copyButton';

export const CODE_COPY_SELECTOR = '.code-copy';

/**
 * Labels a code block's copy button and makes it copy the code as written. The code itself
 * takes the focus too: a long line scrolls sideways, which the keys can only do there.
 */
export function codeCopyWiring(context: EnrichContext): (button: HTMLElement) => void {
  const label = translate(context.language, 'copy');
  const copied = translate(context.language, 'copiedBtn');
  return (button) => {
    const block = button.closest('.code-block');
    block?.querySelector(':scope > pre')?.setAttribute('tabindex', '0');
    wireCopyButton(button, label, copied, () => block?.querySelector('code')?.textContent ?? '');
  };
}
