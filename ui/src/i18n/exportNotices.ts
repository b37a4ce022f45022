import { FALLBACK_LANGUAGE, type Language } from './languages';

/**
 * Status texts of the exports beyond the message table: an export pressed for one document
 * that another replaced before it was ready is given up, and says so.
 */
export type ExportNoticeKey = 'exportAbandoned';

const NOTICES: Record<Language, Record<ExportNoticeKey, string>> = {
  zh: { exportAbandoned: '导出已取消：准备期间文档发生了变化' },
  en: { exportAbandoned: 'Export cancelled: the document changed while it was being prepared' },
  ja: { exportAbandoned: 'エクスポートを中止しました：準備中に文書が変わりました' },
  ko: { exportAbandoned: '내보내기 취소됨: 준비하는 동안 문서가 바뀌었습니다' },
  de: {
    exportAbandoned: 'Export abgebrochen: Das Dokument hat sich während der Vorbereitung geändert',
  },
  es: { exportAbandoned: 'Exportación cancelada: el documento cambió mientras se preparaba' },
  fr: { exportAbandoned: 'Export annulé : le document a changé pendant la préparation' },
  ru: { exportAbandoned: 'Экспорт отменён: документ изменился во время подготовки' },
};

export function exportNotice(language: Language, key: ExportNoticeKey): string {
  return (NOTICES[language] ?? NOTICES[FALLBACK_LANGUAGE])[key];
}
