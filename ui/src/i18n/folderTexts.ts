import { FALLBACK_LANGUAGE, type Language } from './languages';

/**
 * The texts of following a document's links through its folder: the back and forward
 * buttons, the Files section and the status messages of a link. They live apart from the
 * message table, whose keys are the interface's original set.
 */
export interface FolderTexts {
  back: string;
  forward: string;
  files: string;
  /** The line under a folder listing cut short by its bound. */
  more: (count: number) => string;
  linkMissing: (path: string) => string;
  linkRunnable: (path: string) => string;
  linkSpecial: (path: string) => string;
  linkNotLocal: (href: string) => string;
  /** The confirmation before a file is handed to its application. */
  openFileQuestion: (name: string, path: string) => string;
  fileOpened: (name: string) => string;
}

const TEXTS: Record<Language, FolderTexts> = {
  zh: {
    back: '后退 (Alt+←)',
    forward: '前进 (Alt+→)',
    files: '文件',
    more: (count) => `更多… (${count})`,
    linkMissing: (path) => `链接的目标不存在：${path}`,
    linkRunnable: (path) => `已拒绝打开可运行的文件：${path}`,
    linkSpecial: (path) => `不是普通文件，已拒绝打开：${path}`,
    linkNotLocal: (href) => `无法打开此链接：${href}`,
    openFileQuestion: (name, path) => `用默认应用打开“${name}”？\n${path}`,
    fileOpened: (name) => `已用默认应用打开 ${name}`,
  },
  en: {
    back: 'Back (Alt+←)',
    forward: 'Forward (Alt+→)',
    files: 'Files',
    more: (count) => `more… (${count})`,
    linkMissing: (path) => `Link target not found: ${path}`,
    linkRunnable: (path) => `Not opened, the file could run: ${path}`,
    linkSpecial: (path) => `Not opened, not a regular file: ${path}`,
    linkNotLocal: (href) => `This link cannot be opened: ${href}`,
    openFileQuestion: (name, path) => `Open “${name}” in its default application?\n${path}`,
    fileOpened: (name) => `Opened ${name} in its default application`,
  },
  ja: {
    back: '戻る (Alt+←)',
    forward: '進む (Alt+→)',
    files: 'ファイル',
    more: (count) => `さらに… (${count})`,
    linkMissing: (path) => `リンク先が見つかりません：${path}`,
    linkRunnable: (path) => `実行可能なファイルは開きません：${path}`,
    linkSpecial: (path) => `通常のファイルではないため開きません：${path}`,
    linkNotLocal: (href) => `このリンクは開けません：${href}`,
    openFileQuestion: (name, path) => `「${name}」を既定のアプリで開きますか？\n${path}`,
    fileOpened: (name) => `${name} を既定のアプリで開きました`,
  },
  ko: {
    back: '뒤로 (Alt+←)',
    forward: '앞으로 (Alt+→)',
    files: '파일',
    more: (count) => `더 보기… (${count})`,
    linkMissing: (path) => `링크 대상을 찾을 수 없음: ${path}`,
    linkRunnable: (path) => `실행될 수 있는 파일은 열지 않음: ${path}`,
    linkSpecial: (path) => `일반 파일이 아니어서 열지 않음: ${path}`,
    linkNotLocal: (href) => `이 링크는 열 수 없음: ${href}`,
    openFileQuestion: (name, path) => `“${name}”을(를) 기본 앱으로 열까요?\n${path}`,
    fileOpened: (name) => `${name}을(를) 기본 앱으로 열었습니다`,
  },
  de: {
    back: 'Zurück (Alt+←)',
    forward: 'Vor (Alt+→)',
    files: 'Dateien',
    more: (count) => `weitere… (${count})`,
    linkMissing: (path) => `Linkziel nicht gefunden: ${path}`,
    linkRunnable: (path) => `Nicht geöffnet, die Datei könnte ausgeführt werden: ${path}`,
    linkSpecial: (path) => `Nicht geöffnet, keine normale Datei: ${path}`,
    linkNotLocal: (href) => `Dieser Link kann nicht geöffnet werden: ${href}`,
    openFileQuestion: (name, path) => `„${name}“ mit der Standardanwendung öffnen?\n${path}`,
    fileOpened: (name) => `${name} mit der Standardanwendung geöffnet`,
  },
  es: {
    back: 'Atrás (Alt+←)',
    forward: 'Adelante (Alt+→)',
    files: 'Archivos',
    more: (count) => `más… (${count})`,
    linkMissing: (path) => `No se encuentra el destino del enlace: ${path}`,
    linkRunnable: (path) => `No se abrió, el archivo podría ejecutarse: ${path}`,
    linkSpecial: (path) => `No se abrió, no es un archivo normal: ${path}`,
    linkNotLocal: (href) => `Este enlace no se puede abrir: ${href}`,
    openFileQuestion: (name, path) => `¿Abrir «${name}» con su aplicación predeterminada?\n${path}`,
    fileOpened: (name) => `${name} abierto con su aplicación predeterminada`,
  },
  fr: {
    back: 'Précédent (Alt+←)',
    forward: 'Suivant (Alt+→)',
    files: 'Fichiers',
    more: (count) => `plus… (${count})`,
    linkMissing: (path) => `Cible du lien introuvable : ${path}`,
    linkRunnable: (path) => `Non ouvert, le fichier pourrait s’exécuter : ${path}`,
    linkSpecial: (path) => `Non ouvert, ce n’est pas un fichier ordinaire : ${path}`,
    linkNotLocal: (href) => `Ce lien ne peut pas être ouvert : ${href}`,
    openFileQuestion: (name, path) =>
      `Ouvrir « ${name} » avec son application par défaut ?\n${path}`,
    fileOpened: (name) => `${name} ouvert avec son application par défaut`,
  },
  ru: {
    back: 'Назад (Alt+←)',
    forward: 'Вперёд (Alt+→)',
    files: 'Файлы',
    more: (count) => `ещё… (${count})`,
    linkMissing: (path) => `Цель ссылки не найдена: ${path}`,
    linkRunnable: (path) => `Не открыто, файл может быть запущен: ${path}`,
    linkSpecial: (path) => `Не открыто, это не обычный файл: ${path}`,
    linkNotLocal: (href) => `Эту ссылку нельзя открыть: ${href}`,
    openFileQuestion: (name, path) => `Открыть «${name}» в приложении по умолчанию?\n${path}`,
    fileOpened: (name) => `${name} открыт в приложении по умолчанию`,
  },
};

export function folderTexts(language: Language): FolderTexts {
  return TEXTS[language] ?? TEXTS[FALLBACK_LANGUAGE];
}
