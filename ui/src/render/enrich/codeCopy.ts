import { translate } from '../../i18n';
import type { EnrichContext } from './context';
import { wireCopyButton } from './copyButton';

/**
 * Labels each code block's copy button and makes it copy the code as written. The code
 * itself takes the focus too: a long line scrolls sideways, which the keys can only do there.
 */
export function wireCodeCopy(container: Element, context: EnrichContext): void {
  const label = translate(context.language, 'copy');
  const copied = translate(context.language, 'copiedBtn');
  for (const code of container.querySelectorAll('.code-block > pre')) {
    code.setAttribute('tabindex', '0');
  }
  for (const button of container.querySelectorAll<HTMLElement>('.code-copy')) {
    wireCopyButton(button, label, copied, () => {
      const code = button.closest('.code-block')?.querySelector('code');
      return code?.textContent ?? '';
    });
  }
}
