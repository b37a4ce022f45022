import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  LANGUAGES,
  MESSAGE_KEYS,
  MESSAGES,
  detectLanguage,
  mermaidInfo,
  setLanguage,
  translate,
} from './index';

describe('message table', () => {
  it('lists the languages in menu order', () => {
    expect(LANGUAGES.map((l) => `${l.code}:${l.name}`)).toEqual([
      'zh:中文',
      'en:English',
      'ja:日本語',
      'ko:한국어',
      'de:Deutsch',
      'es:Español',
      'fr:Français',
      'ru:Русский',
    ]);
    expect(Object.keys(MESSAGES)).toEqual(LANGUAGES.map((l) => l.code));
  });

  it.each(LANGUAGES.map((l) => l.code))('%s has the 72 keys in order, all filled', (code) => {
    const messages = MESSAGES[code];
    expect(Object.keys(messages)).toEqual([...MESSAGE_KEYS]);
    expect(MESSAGE_KEYS).toHaveLength(72);
    for (const key of MESSAGE_KEYS) {
      if (key === 'mermaidInfo') continue;
      expect(messages[key], key).toMatch(/\S/);
    }
    expect(messages.mermaidInfo(3)).toContain('3');
    expect(messages.title).toBe('SKVO');
    expect(messages.fm).toBe('Front Matter');
    expect([
      messages.calloutNote,
      messages.calloutTip,
      messages.calloutWarning,
      messages.calloutCaution,
      messages.calloutImportant,
    ]).toEqual(['Note', 'Tip', 'Warning', 'Caution', 'Important']);
  });

  it('formats the diagram note with its count', () => {
    expect(mermaidInfo('en', 2)).toBe('Contains 2 Mermaid diagram(s), rendering asynchronously');
    expect(mermaidInfo('zh', 2)).toBe('包含 2 个 Mermaid 图表，将异步渲染');
    expect(mermaidInfo('xx', 1)).toBe('Contains 1 Mermaid diagram(s), rendering asynchronously');
  });
});

describe('translate', () => {
  it.each([
    ['ko', 'copy', '복사'],
    ['de', 'copy', 'Kopieren'],
    ['zh', 'theme', '切换主题'],
    ['ru', 'split', 'Слева/справа'],
    ['xx', 'copy', 'Copy'],
    ['en', 'noSuchKey', 'noSuchKey'],
    ['en', 'mermaidInfo', 'mermaidInfo'],
    ['ja', 'mermaidInfo', 'mermaidInfo'],
    ['en', 'toString', 'toString'],
    ['__proto__', 'copy', 'Copy'],
  ])('(%s, %s) gives %j', (language, key, text) => {
    expect(translate(language, key)).toBe(text);
  });
});

describe('detectLanguage and setLanguage', () => {
  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
    delete window.__SKVO_LANG__;
  });

  function withSystemLanguage(tag: string) {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue(tag);
  }

  it.each([
    [null, 'de-AT', 'de'],
    [null, 'pt-BR', 'en'],
    [null, 'zh-CN', 'zh'],
    [null, 'FR', 'fr'],
    [null, '', 'en'],
    ['ja', 'fr-FR', 'ja'],
    ['xx', 'ko-KR', 'ko'],
    ['EN', 'ru-RU', 'ru'],
  ])('stored %j with system %j starts in %s', (stored, system, expected) => {
    if (stored !== null) localStorage.setItem('skvo-lang', stored);
    withSystemLanguage(system);
    expect(detectLanguage()).toBe(expected);
  });

  it('stores and publishes the language, which then wins over the system language', () => {
    withSystemLanguage('de-AT');
    setLanguage(detectLanguage());
    expect(localStorage.getItem('skvo-lang')).toBe('de');
    expect(window.__SKVO_LANG__).toBe('de');
    setLanguage('es');
    expect(detectLanguage()).toBe('es');
    expect(window.__SKVO_LANG__).toBe('es');
  });
});
