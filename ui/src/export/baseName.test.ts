import { describe, expect, it } from 'vitest';
import { documentBaseName } from './baseName';
import { standaloneHtml } from './htmlExport';

describe('documentBaseName', () => {
  it.each([
    ['notes.md', 'notes'],
    ['notes.markdown', 'notes.markdown'],
    ['README.MD', 'README.MD'],
    ['a.md.md', 'a.md'],
    ['.md', ''],
    [null, 'document'],
  ])('%s → %s', (name, base) => {
    expect(documentBaseName(name)).toBe(base);
  });
});

describe('standaloneHtml', () => {
  it('puts title, styles and the rendered HTML in order, with no theme attribute', () => {
    const text = standaloneHtml('notes.md', 'p{color:red}', '<p>hi</p>');
    expect(text).toBe(
      '<!doctype html><html><head><meta charset="utf-8"><title>notes.md</title>' +
        '<style>p{color:red}</style></head><body><article class="vq-content">' +
        '<p>hi</p></article></body></html>',
    );
  });

  it('keeps a file name with markup characters inside the title', () => {
    const text = standaloneHtml('</title><script>x()</script>.md', '', '');
    const doc = new DOMParser().parseFromString(text, 'text/html');
    expect(doc.title).toBe('</title><script>x()</script>.md');
    expect(doc.querySelector('script')).toBeNull();
  });
});
