import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  LANGUAGES,
  MESSAGE_KEYS,
  MESSAGES,
  detectLanguage,
  hitCount,
  mermaidInfo,
  pdfProgress,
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

  it.each(LANGUAGES.map((l) => l.code))('%s has the 84 keys in order, all filled', (code) => {
    const messages = MESSAGES[code];
    expect(Object.keys(messages)).toEqual([...MESSAGE_KEYS]);
    expect(MESSAGE_KEYS).toHaveLength(84);
    for (const key of MESSAGE_KEYS) {
      if (key === 'mermaidInfo' || key === 'pdfProgress' || key === 'hitForms') continue;
      expect(messages[key], key).toMatch(/\S/);
    }
    expect(messages.mermaidInfo(3)).toContain('3');
    // The page count reads the same in every language, so it can be found on the status line.
    expect(messages.pdfProgress(12, 44)).toContain('PDF 12/44');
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

  it('formats the PDF progress with the pages done and the page count', () => {
    expect(LANGUAGES.map((l) => pdfProgress(l.code, 12, 44))).toEqual([
      '正在导出 PDF 12/44',
      'Exporting PDF 12/44',
      'エクスポート中 PDF 12/44',
      '내보내는 중 PDF 12/44',
      'Exportiere PDF 12/44',
      'Exportando PDF 12/44',
      'Export PDF 12/44',
      'Экспорт PDF 12/44',
    ]);
    expect(pdfProgress('xx', 0, 3)).toBe('Exporting PDF 0/3');
  });
});

// Every text the page shows, one row a key: its texts in the languages' menu order, parted
// by ' | '. The French `allowRemoteTitle` keeps the correct spelling "divulguée".
const SHOWN: Record<string, string> = {
  close: '关闭 | Close | 閉じる | 닫기 | Schließen | Cerrar | Fermer | Закрыть',
  search: '搜索… | Search… | 検索… | 검색… | Suchen… | Buscar… | Rechercher… | Поиск…',
  hits: '处命中 | hits | 件 | 개 | Treffer | coincidencias | occurrences | совпадений',
  rendered: '阅读 | Read | 閲覧 | 보기 | Lesen | Leer | Lire | Читать',
  source: '源码 | Source | ソース | 소스 | Quelle | Código | Source | Код',
  split: '分栏 | Split | 分割 | 분할 | Teilen | Dividir | Scinder | Слева/справа',
  copy: '复制 | Copy | コピー | 복사 | Kopieren | Copiar | Copier | Копировать',
  exportHtml:
    '导出 HTML | Export HTML | HTML エクスポート | HTML 내보내기 | HTML export | Exportar HTML | Exporter HTML | Экспорт HTML',
  exportPdf:
    '导出 PDF | Export PDF | PDF エクスポート | PDF 내보내기 | PDF export | Exportar PDF | Exporter PDF | Экспорт PDF',
  theme: '切换主题 | Theme | テーマ | 테마 | Design | Tema | Thème | Тема',
  exportWord:
    '导出 Word (.docx) | Export Word (.docx) | Word (.docx) エクスポート | Word(.docx) 내보내기 | Word (.docx) exportieren | Exportar Word (.docx) | Exporter Word (.docx) | Экспорт Word (.docx)',
  remote:
    '远程图片 | Remote images | リモート画像 | 원격 이미지 | Remote-Bilder | Imágenes remotas | Images distantes | Удалённые картинки',
  outline: '大纲 | Outline | アウトライン | 목차 | Gliederung | Esquema | Plan | Оглавление',
  diag: '诊断 | Diagnostics | 診断 | 진단 | Diagnose | Diagnóstico | Diagnostic | Диагностика',
  searchResults:
    '搜索结果 | Results | 検索結果 | 검색 결과 | Ergebnisse | Resultados | Résultats | Результаты',
  ready: '就绪 | Ready | 準備完了 | 준비됨 | Bereit | Listo | Prêt | Готово',
  pasted:
    '粘贴的 Markdown（未保存） | Pasted Markdown (unsaved) | 貼り付けた Markdown（未保存） | 붙여넣은 Markdown (저장 안 됨) | Eingefügtes Markdown (ungespeichert) | Markdown pegado (sin guardar) | Markdown collé (non sauvegardé) | Вставленный Markdown (не сохранён)',
  safeMode: '安全模式 | Safe mode | セーフ | 안전 | Sicher | Seguro | Sûr | Безопасно',
  hasHints: '有提示 | Hints | ヒントあり | 알림 | Hinweise | Avisos | Astuces | Подсказки',
  copied_rich:
    '已复制富文本（可粘贴到 Word / 飞书 / 邮件） | Rich text copied (paste into Word / Docs / email) | リッチテキストをコピー（Word 等に貼り付け可） | 리치 텍스트 복사됨 (Word 등에 붙여넣기 가능) | Rich-Text kopiert (in Word / Mail einfügen) | Texto enriquecido copiado (pegar en Word / correo) | Texte enrichi copié (coller dans Word / courriel) | Rich-текст скопирован (вставьте в Word / почту)',
  exported:
    '导出成功 | Exported | エクスポート完了 | 내보내기 완료 | Exportiert | Exportado | Exporté | Экспортировано',
  pdfCancelled:
    '已取消 PDF 导出 | PDF export cancelled | PDF エクスポートを取り消しました | PDF 내보내기를 취소했습니다 | PDF-Export abgebrochen | Exportación a PDF cancelada | Export PDF annulé | Экспорт PDF отменён',
  cancelPdf:
    '取消 PDF 导出（Esc） | Cancel PDF export (Esc) | PDF エクスポートを取り消す (Esc) | PDF 내보내기 취소 (Esc) | PDF-Export abbrechen (Esc) | Cancelar la exportación a PDF (Esc) | Annuler l’export PDF (Échap) | Отменить экспорт PDF (Esc)',
  openFail:
    "打开失败 | Failed to open | 開けませんでした | 열기 실패 | Öffnen fehlgeschlagen | Error al abrir | Échec d'ouverture | Не удалось открыть",
  extRefresh:
    '文件已在外部修改，自动刷新 ✓ | File modified externally, auto-refreshed ✓ | ファイルが外部で変更されました、自動更新 ✓ | 파일이 외부에서 수정됨, 자동 새로고침 ✓ | Datei extern geändert, auto-aktualisiert ✓ | Archivo modificado externamente, auto-actualizado ✓ | Fichier modifié externe, auto-actualisé ✓ | Файл изменён извне, авто-обновлён ✓',
  remoteBlockHint:
    '远程图片默认阻止（防跟踪）。可在设置中允许。 | Remote images blocked by default (anti-tracking). Allow in settings. | リモート画像はデフォルトでブロック（トラッキング防止） | 원격 이미지 기본 차단 (추적 방지). 설정에서 허용 가능. | Remote-Bilder standardmäßig blockiert (Anti-Tracking). In Einstellungen erlauben. | Imágenes remotas bloqueadas por defecto (anti-tracking). Permitir en ajustes. | Images distantes bloquées par défaut (anti-tracking). Autoriser dans les réglages. | Удалённые картинки заблокированы (анти-трекинг). Разрешить в настройках.',
  imgMissing:
    '🖼️ 图片缺失 | 🖼️ Image missing | 🖼️ 画像が見つかりません | 🖼️ 이미지 없음 | 🖼️ Bild fehlt | 🖼️ Imagen no encontrada | 🖼️ Image introuvable | 🖼️ Картинка не найдена',
  imgTry:
    '可尝试将图片放回文档同目录 | Try putting images next to the document | 画像をドキュメントと同ディレクトリに配置してみてください | 이미지를 문서와 같은 폴더에 배치해 보세요 | Bilder neben das Dokument legen | Pon las imágenes junto al documento | Placez les images à côté du document | Положите картинки рядом с документом',
  home_recent:
    '最近文件 | Recent files | 最近のファイル | 최근 파일 | Letzte Dateien | Archivos recientes | Fichiers récents | Недавние файлы',
  remove: '移除 | Remove | 削除 | 제거 | Entfernen | Quitar | Retirer | Убрать',
  langTitle:
    '界面语言 | Interface language | 表示言語 | 인터페이스 언어 | Sprache | Idioma | Langue | Язык интерфейса',
  copyRich:
    '复制富文本（可贴 Word） | Copy rich text (paste into Word) | リッチテキストをコピー（Word に貼付可） | 서식 있는 텍스트 복사(Word에 붙여넣기 가능) | Rich-Text kopieren (in Word einfügbar) | Copiar texto enriquecido (pegable en Word) | Copier le texte enrichi (collable dans Word) | Копировать RTF (вставляется в Word)',
  fontSmaller:
    '缩小字号 | Smaller font | フォント縮小 | 글자 작게 | Kleiner | Fuente menor | Police plus petite | Уменьшить шрифт',
  fontBigger:
    '放大字号 | Bigger font | フォント拡大 | 글자 크게 | Größer | Fuente mayor | Police plus grande | Увеличить шрифт',
  copiedBtn:
    '已复制 ✓ | Copied ✓ | コピー済み ✓ | 복사됨 ✓ | Kopiert ✓ | Copiado ✓ | Copié ✓ | Скопировано ✓',
  copyTable:
    '复制表格 | Copy table | 表をコピー | 표 복사 | Tabelle kopieren | Copiar tabla | Copier le tableau | Копировать таблицу',
  viewMode:
    '视图（S） | View (S) | 表示（S） | 보기(S) | Ansicht (S) | Vista (S) | Affichage (S) | Вид (S)',
  allowRemoteTitle:
    '允许加载远程图片（可能暴露 IP） | Allow remote images (may leak your IP) | リモート画像を許可（IP が漏洩する可能性） | 원격 이미지 허용(IP 노출 가능) | Remote-Bilder erlauben (kann IP verraten) | Permitir imágenes remotas (puede filtrar tu IP) | Autoriser les images distantes (IP divulguée) | Разрешить внешние картинки (может раскрыть IP)',
  hk_search: '搜索 | Search | 検索 | 검색 | Suche | Buscar | Rechercher | Поиск',
  hk_theme: '主题 | Theme | テーマ | 테마 | Design | Tema | Thème | Тема',
  hk_view: '视图 | View | 表示 | 보기 | Ansicht | Vista | Affichage | Вид',
  hk_font: '字号 | Font size | 文字サイズ | 글자 크기 | Schriftgröße | Tamaño | Police | Шрифт',
  hk_close: '关闭 | Close | 閉じる | 닫기 | Schließen | Cerrar | Fermer | Закрыть',
  printMenu: '打印… | Print… | 印刷… | 인쇄… | Drucken… | Imprimir… | Imprimer… | Печать…',
  printAbandoned:
    '未打印：文档在准备好之前已改变 | Not printed: the document changed before it was ready | 印刷しませんでした：準備が終わる前に文書が変わりました | 인쇄하지 않음: 준비가 끝나기 전에 문서가 바뀌었습니다 | Nicht gedruckt: Das Dokument hat sich geändert, bevor es bereit war | No se imprimió: el documento cambió antes de estar listo | Non imprimé : le document a changé avant d’être prêt | Не напечатано: документ изменился, пока готовился к печати',
  viewRestartedCrash:
    '视图已重新启动：其进程崩溃 | The view was restarted: its process crashed | ビューを再起動しました：プロセスがクラッシュしました | 보기를 다시 시작했습니다: 프로세스가 충돌했습니다 | Die Ansicht wurde neu gestartet: ihr Prozess ist abgestürzt | La vista se reinició: su proceso falló | La vue a redémarré : son processus a planté | Просмотр перезапущен: его процесс аварийно завершился',
  viewRestartedMemory:
    '视图已重新启动：其进程内存不足 | The view was restarted: its process ran out of memory | ビューを再起動しました：プロセスのメモリが不足しました | 보기를 다시 시작했습니다: 프로세스의 메모리가 부족했습니다 | Die Ansicht wurde neu gestartet: ihrem Prozess ging der Speicher aus | La vista se reinició: su proceso se quedó sin memoria | La vue a redémarré : son processus a manqué de mémoire | Просмотр перезапущен: его процессу не хватило памяти',
  viewRestartedKilled:
    '视图已重新启动：其进程被终止 | The view was restarted: its process was ended | ビューを再起動しました：プロセスが終了されました | 보기를 다시 시작했습니다: 프로세스가 종료되었습니다 | Die Ansicht wurde neu gestartet: ihr Prozess wurde beendet | La vista se reinició: su proceso fue terminado | La vue a redémarré : son processus a été arrêté | Просмотр перезапущен: его процесс был завершён',
  viewRestartedSource:
    '此文档在短时间内两次使视图终止，已改为显示源码 | This document ended the view twice in a short time; it is shown as source | この文書は短時間に 2 回ビューを終了させたため、ソースで表示しています | 이 문서가 짧은 시간에 두 번 보기를 종료시켜 소스로 표시합니다 | Dieses Dokument hat die Ansicht zweimal kurz hintereinander beendet; es wird als Quelltext gezeigt | Este documento cerró la vista dos veces en poco tiempo; se muestra como código fuente | Ce document a fermé la vue deux fois en peu de temps ; il est affiché en source | Этот документ дважды за короткое время завершил просмотр; он показан как исходный текст',
  viewRestartedHome:
    "此文档在短时间内三次使视图终止，未再打开 | This document ended the view three times in a short time and was not opened again | この文書は短時間に 3 回ビューを終了させたため、再び開きませんでした | 이 문서가 짧은 시간에 세 번 보기를 종료시켜 다시 열지 않았습니다 | Dieses Dokument hat die Ansicht dreimal kurz hintereinander beendet und wurde nicht erneut geöffnet | Este documento cerró la vista tres veces en poco tiempo y no se volvió a abrir | Ce document a fermé la vue trois fois en peu de temps et n'a pas été rouvert | Этот документ трижды за короткое время завершил просмотр и не был открыт снова",
  rereadFail:
    '无法重新读取已更改的文件，仍显示上次读到的内容 | The changed file could not be read again; the last content read is still shown | 変更されたファイルを読み直せませんでした。最後に読んだ内容を表示しています | 변경된 파일을 다시 읽을 수 없어 마지막으로 읽은 내용을 표시합니다 | Die geänderte Datei ließ sich nicht erneut lesen; der zuletzt gelesene Inhalt bleibt sichtbar | No se pudo volver a leer el archivo modificado; se sigue mostrando el último contenido leído | Le fichier modifié ne peut pas être relu ; le dernier contenu lu reste affiché | Изменённый файл не удалось прочитать снова; показано последнее прочитанное содержимое',
};

describe('translate', () => {
  it.each(Object.entries(SHOWN))('gives the shown texts of %s in all languages', (key, texts) => {
    expect(LANGUAGES.map((l) => translate(l.code, key))).toEqual(texts.split(' | '));
  });

  it.each([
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

describe('hitCount', () => {
  // Each language's plural categories: Russian has three for whole numbers, French counts 0
  // with 1, and Chinese, Japanese and Korean have one form.
  it.each([
    ['en', [0, 1, 2, 21], ['0 hits', '1 hit', '2 hits', '21 hits']],
    ['de', [1, 2], ['1 Treffer', '2 Treffer']],
    ['es', [1, 2], ['1 coincidencia', '2 coincidencias']],
    ['fr', [0, 1, 2], ['0 occurrence', '1 occurrence', '2 occurrences']],
    [
      'ru',
      [1, 2, 5, 11, 21, 22, 25],
      [
        '1 совпадение',
        '2 совпадения',
        '5 совпадений',
        '11 совпадений',
        '21 совпадение',
        '22 совпадения',
        '25 совпадений',
      ],
    ],
    ['zh', [1, 3], ['1 处命中', '3 处命中']],
    ['ja', [1], ['1 件']],
    ['ko', [2], ['2 개']],
    ['xx', [1, 2], ['1 hit', '2 hits']],
  ])('%s: %j', (language, counts, texts) => {
    expect(counts.map((count) => hitCount(language, count))).toEqual(texts);
  });

  it('has a word for every category each language uses', () => {
    for (const { code } of LANGUAGES) {
      const categories = new Intl.PluralRules(code).resolvedOptions().pluralCategories;
      for (const category of categories) {
        if (category === 'other') continue;
        // Whole-number categories only: a count is never a fraction.
        const whole = [...Array(200).keys()].some(
          (n) => new Intl.PluralRules(code).select(n) === category,
        );
        if (whole) expect(MESSAGES[code].hitForms[category], `${code} ${category}`).toBeDefined();
      }
    }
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
