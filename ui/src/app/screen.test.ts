import { describe, expect, it } from 'vitest';
import type { MarkdownFile } from '../host';
import type { RenderResult } from '../render/types';
import { chooseScreen } from './screen';

const file: MarkdownFile = {
  path: '/d/a.md',
  name: 'a.md',
  dir: '/d',
  content: '# A',
  encoding: 'UTF-8',
  size: 3,
  modified_at: 0,
};
const result: RenderResult = {
  html: '<h1>A</h1>',
  frontMatter: { data: null, raw: '' },
  headings: [],
  mermaidCount: 0,
  diagnostics: [],
};

describe('screen choice', () => {
  it.each([
    ['start', null, null, null, 'home'],
    ['paste just entered', null, '', null, 'paste'],
    ['paste with text', null, '# x', null, 'paste'],
    ['pasted text previewed', null, '# x', result, 'document'],
    ['empty paste previewed', null, '', result, 'document'],
    ['file read, render pending', file, null, null, 'document'],
    ['file rendered', file, null, result, 'document'],
    ['render finished after Close', null, null, result, 'home'],
  ] as const)('%s → %s', (_case, openFile, pastedText, renderResult, screen) => {
    expect(chooseScreen({ openFile, pastedText, renderResult })).toBe(screen);
  });
});
