import 'katex/dist/katex.min.css';
export { renderMarkdown } from './renderMarkdown';
export { diagramSource } from './diagramRegistry';
export { escapeHtml } from './escapeHtml';
export { headingSlug, baseSlug } from './headingSlug';
export type { Diagnostic, FrontMatter, HeadingEntry, RenderResult, Severity } from './types';
