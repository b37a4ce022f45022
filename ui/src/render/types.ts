export interface FrontMatter {
  /** The parsed YAML value, or null when there is no block or it does not parse. */
  data: unknown;
  /** The text between the delimiter lines exactly as written; empty without a block. */
  raw: string;
}

export interface HeadingEntry {
  level: number;
  text: string;
  id: string;
}

export type Severity = 'info' | 'warn' | 'error';

export interface Diagnostic {
  severity: Severity;
  message: string;
}

export interface RenderResult {
  html: string;
  frontMatter: FrontMatter;
  headings: HeadingEntry[];
  mermaidCount: number;
  diagnostics: Diagnostic[];
}
