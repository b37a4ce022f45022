export { FALLBACK_LANGUAGE, LANGUAGES, isLanguage, type Language } from './languages';
export { MESSAGE_KEYS, type MessageKey, type Messages, type PluralForms } from './messageKeys';
export { MESSAGES } from './messages';
export { hitCount, mermaidInfo, pdfProgress, translate } from './translate';
export { LANGUAGE_STORAGE_KEY, detectLanguage, setLanguage } from './currentLanguage';
export { accessibleName, chineseLang, type AccessibleNameKey } from './accessibleNames';
export { exportNotice, type ExportNoticeKey } from './exportNotices';
export { folderTexts, type FolderTexts } from './folderTexts';
