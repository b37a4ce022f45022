import { parse } from 'yaml';
import type { FrontMatter } from './types';

const FRONT_MATTER = /^---\r?\n([\s\S]*?)\r?\n---\r?\n?/;

export interface SplitDocument {
  body: string;
  frontMatter: FrontMatter;
}

/**
 * Removes a leading YAML block. The block is dropped from the body even when it does not
 * parse, so a broken header never shows up as stray text in the document.
 */
export function splitFrontMatter(text: string): SplitDocument {
  const match = FRONT_MATTER.exec(text);
  if (!match) return { body: text, frontMatter: { data: null, raw: '' } };
  const raw = match[1];
  return { body: text.slice(match[0].length), frontMatter: { data: loadYaml(raw), raw } };
}

function loadYaml(raw: string): unknown {
  // An empty block is an error for us, not an empty document.
  if (raw.trim() === '') return null;
  try {
    return parse(raw, { logLevel: 'error' }) ?? null;
  } catch {
    return null;
  }
}
