import { escapeHtml } from '../render/escapeHtml';

/**
 * The standalone HTML file: the renderer's own output (not the enriched article) under the
 * page's styles. No theme attribute is written, so the file shows the light theme.
 */
export function standaloneHtml(title: string, styles: string, renderedHtml: string): string {
  return (
    '<!doctype html><html><head><meta charset="utf-8"><title>' +
    // A file name may hold markup characters; escaped, it stays a title.
    escapeHtml(title) +
    '</title><style>' +
    styles +
    '</style></head><body><article class="vq-content">' +
    renderedHtml +
    '</article></body></html>'
  );
}
