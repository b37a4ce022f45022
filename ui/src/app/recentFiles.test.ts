import { describe, expect, it } from 'vitest';
import { parseRecent, withoutRecent, withRecent } from './recentFiles';

describe('recent list', () => {
  it('puts the opened path first, once, and keeps at most ten', () => {
    expect(withRecent(['/a.md', '/b.md', '/c.md'], '/b.md')).toEqual(['/b.md', '/a.md', '/c.md']);
    const ten = Array.from({ length: 10 }, (_, i) => `/${i}.md`);
    const eleven = withRecent(ten, '/new.md');
    expect(eleven).toHaveLength(10);
    expect(eleven[0]).toBe('/new.md');
    expect(eleven).not.toContain('/9.md');
  });

  it('removes one entry', () => {
    expect(withoutRecent(['/a.md', '/b.md'], '/a.md')).toEqual(['/b.md']);
  });

  it.each([
    [null, []],
    ['["/a.md","/b.md"]', ['/a.md', '/b.md']],
    ['not json', []],
    ['{"path":"/a.md"}', []],
    ['"/a.md"', []],
    ['null', []],
    ['42', []],
    ['["/a.md",3,null,{"x":1},"","/b.md","/a.md"]', ['/a.md', '/b.md']],
    [
      JSON.stringify(Array.from({ length: 12 }, (_, i) => `/${i}.md`)),
      Array.from({ length: 10 }, (_, i) => `/${i}.md`),
    ],
  ])('stored %j reads as %j', (stored, list) => expect(parseRecent(stored)).toEqual(list));
});
