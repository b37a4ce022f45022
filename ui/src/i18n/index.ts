export { FALLBACK_LANGUAGE, LANGUAGES, isLanguage, type Language } from './languages';
export { MESSAGE_KEYS, type MessageKey, type Messages } from './messageKeys';
export { MESSAGES } from './messages';
export { mermaidInfo, translate } from './translate';
export { LANGUAGE_STORAGE_KEY, detectLanguage, setLanguage } from './currentLanguage';
export { accessibleName, chineseLang, type AccessibleNameKey } from './accessibleNames';
export { folderTexts, type FolderTexts } from './folderTexts';
