import { describe, expect, test } from 'vitest';
import { childPath, sortedEntries } from './folderTree';

describe('the Files list order', () => {
  test('folders first, then names as a file manager sorts them', () => {
    const names = (list: ReturnType<typeof sortedEntries>) => list.map((entry) => entry.name);
    const sorted = sortedEntries([
      { name: 'chapter10.md', kind: 'markdown' },
      { name: 'Chapter2.md', kind: 'markdown' },
      { name: 'zeta', kind: 'folder' },
      { name: 'README.md', kind: 'markdown' },
      { name: 'Appendix', kind: 'folder' },
      { name: 'chapter1.md', kind: 'markdown' },
    ]);
    expect(names(sorted)).toEqual([
      'Appendix',
      'zeta',
      'chapter1.md',
      'Chapter2.md',
      'chapter10.md',
      'README.md',
    ]);
  });

  test('a child of the root folder has one slash', () => {
    expect([childPath('/', 'a.md'), childPath('/docs', 'a.md')]).toEqual(['/a.md', '/docs/a.md']);
  });
});
