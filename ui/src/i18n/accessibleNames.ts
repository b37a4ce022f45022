import { FALLBACK_LANGUAGE, type Language } from './languages';

/**
 * Names that only assistive technology reads (landmarks, the skip link, the picture viewer,
 * the narrow-window sidebar button). They stay out of the message table, whose keys are the
 * visible interface texts.
 */
export type AccessibleNameKey =
  'skipToDocument' | 'sidebar' | 'document' | 'sourcePane' | 'imageViewer' | 'showSidebar';

const NAMES: Record<Language, Record<AccessibleNameKey, string>> = {
  zh: {
    skipToDocument: '跳到正文',
    sidebar: '侧栏',
    document: '文档',
    sourcePane: 'Markdown 源码',
    imageViewer: '图片查看器',
    showSidebar: '显示侧栏',
  },
  en: {
    skipToDocument: 'Skip to document',
    sidebar: 'Sidebar',
    document: 'Document',
    sourcePane: 'Markdown source',
    imageViewer: 'Image viewer',
    showSidebar: 'Show sidebar',
  },
  ja: {
    skipToDocument: '本文へ移動',
    sidebar: 'サイドバー',
    document: 'ドキュメント',
    sourcePane: 'Markdown ソース',
    imageViewer: '画像ビューアー',
    showSidebar: 'サイドバーを表示',
  },
  ko: {
    skipToDocument: '본문으로 건너뛰기',
    sidebar: '사이드바',
    document: '문서',
    sourcePane: 'Markdown 소스',
    imageViewer: '이미지 뷰어',
    showSidebar: '사이드바 표시',
  },
  de: {
    skipToDocument: 'Zum Dokument springen',
    sidebar: 'Seitenleiste',
    document: 'Dokument',
    sourcePane: 'Markdown-Quelltext',
    imageViewer: 'Bildansicht',
    showSidebar: 'Seitenleiste anzeigen',
  },
  es: {
    skipToDocument: 'Saltar al documento',
    sidebar: 'Barra lateral',
    document: 'Documento',
    sourcePane: 'Código Markdown',
    imageViewer: 'Visor de imágenes',
    showSidebar: 'Mostrar barra lateral',
  },
  fr: {
    skipToDocument: 'Aller au document',
    sidebar: 'Barre latérale',
    document: 'Document',
    sourcePane: 'Source Markdown',
    imageViewer: 'Visionneuse d’images',
    showSidebar: 'Afficher la barre latérale',
  },
  ru: {
    skipToDocument: 'Перейти к документу',
    sidebar: 'Боковая панель',
    document: 'Документ',
    sourcePane: 'Исходный текст Markdown',
    imageViewer: 'Просмотр изображения',
    showSidebar: 'Показать боковую панель',
  },
};

export function accessibleName(language: Language, key: AccessibleNameKey): string {
  return (NAMES[language] ?? NAMES[FALLBACK_LANGUAGE])[key];
}

// Han characters with no kana or hangul beside them: one of the fixed Chinese texts.
const HAN = /\p{Script=Han}/u;
const KANA_OR_HANGUL = /[\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/u;

/** `lang="zh"` for a text in fixed Chinese, so a screen reader speaks it as Chinese. */
export function chineseLang(text: string): 'zh' | undefined {
  return HAN.test(text) && !KANA_OR_HANGUL.test(text) ? 'zh' : undefined;
}
