import { renderMarkdown } from '../../ui/src/render/index';
import { findUnsafeMarkup, type Finding } from '../../ui/src/testSupport/unsafeMarkup';

interface Checked {
  id: number;
  findings: Finding[];
}

declare global {
  interface Window {
    skvoXss: {
      checkBatch(vectors: { id: number; input: string }[]): Promise<Checked[]>;
      calls: string[];
    };
  }
}

const calls: string[] = [];
// Payloads prove execution by calling one of these; any call at all is a finding.
for (const name of ['alert', 'prompt', 'confirm', 'print', 'xssAttack']) {
  Object.defineProperty(window, name, {
    value: (...args: unknown[]) => calls.push(`${name}(${args.map(String).join(',')})`),
    writable: false,
    configurable: false,
  });
}

window.skvoXss = {
  calls,
  async checkBatch(vectors) {
    const host = document.getElementById('host')!;
    host.replaceChildren();
    const checked: Checked[] = [];
    for (const vector of vectors) {
      const { html } = await renderMarkdown(vector.input);
      // Inserting into the live document is where mutation-based bypasses reappear.
      const slot = document.createElement('div');
      host.append(slot);
      slot.innerHTML = html;
      checked.push({ id: vector.id, findings: findUnsafeMarkup(slot) });
    }
    return checked;
  },
};
