import { renderMarkdown } from '../../ui/src/render/index';

declare global {
  interface Window {
    skvoCarriers: {
      insert(markdown: string, control: string): Promise<void>;
      html(markdown: string): Promise<string>;
    };
  }
}

window.skvoCarriers = {
  async html(markdown) {
    return (await renderMarkdown(markdown)).html;
  },

  /**
   * Inserts the rendered `markdown` into the live page and, right after it in the same task,
   * `control` as written: the control goes through the same loading path, so once its
   * request is seen, the rendered markup would have made its own.
   */
  async insert(markdown, control) {
    const { html } = await renderMarkdown(markdown);
    const rendered = document.createElement('div');
    const raw = document.createElement('div');
    document.body.append(rendered, raw);
    rendered.innerHTML = html;
    raw.innerHTML = control;
  },
};
