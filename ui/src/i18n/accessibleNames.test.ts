import { describe, expect, it } from 'vitest';
import { chineseLang } from './accessibleNames';

describe('chineseLang', () => {
  it.each([
    ['渲染完成 12ms · 8 字', 'zh'],
    ['打开失败: 无法读取文件: No such file', 'zh'],
    ['SKVO 0.1 · Skrivo Viewer Kit · 本地渲染', 'zh'],
    ['ファイルが外部で変更され、自動更新しました ✓', undefined],
    ['외부에서 파일이 수정되어 자동 새로고침됨', undefined],
    ['Exported', undefined],
    ['', undefined],
  ])('%j → %s', (text, lang) => expect(chineseLang(text)).toBe(lang));
});
