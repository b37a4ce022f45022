/** Every language carries exactly these keys, in this order. */
export const MESSAGE_KEYS = [
  'title',
  'open',
  'paste',
  'close',
  'search',
  'hits',
  'hitForms',
  'rendered',
  'source',
  'split',
  'copy',
  'exportHtml',
  'exportPdf',
  'theme',
  'exportWord',
  'fontSize',
  'remote',
  'outline',
  'fm',
  'diag',
  'searchResults',
  'ready',
  'pasted',
  'safeMode',
  'hasHints',
  'rendered_ok',
  'copied_rich',
  'exported',
  'pdfProgress',
  'pdfCancelled',
  'cancelPdf',
  'fileOpened',
  'openFail',
  'extRefresh',
  'stats_words',
  'stats_min',
  'render_done',
  'remoteBlockHint',
  'imgMissing',
  'imgTry',
  'pathBlocked',
  'notInScope',
  'linkBlocked',
  'openLink',
  'targetDomain',
  'relLinkHint',
  'noFile',
  'home_subtitle',
  'home_hint',
  'home_recent',
  'remove',
  'renderBtn',
  'cancel',
  'pasteHere',
  'statusLocal',
  'calloutNote',
  'calloutTip',
  'calloutWarning',
  'calloutCaution',
  'calloutImportant',
  'unclosedFence',
  'mermaidInfo',
  'fmDetected',
  'langTitle',
  'copyRich',
  'fontSmaller',
  'fontBigger',
  'copiedBtn',
  'copyTable',
  'viewMode',
  'allowRemoteTitle',
  'hk_search',
  'hk_theme',
  'hk_view',
  'hk_font',
  'hk_close',
  'printMenu',
  'printAbandoned',
  'viewRestartedCrash',
  'viewRestartedMemory',
  'viewRestartedKilled',
  'viewRestartedSource',
  'viewRestartedHome',
  'rereadFail',
] as const;

export type MessageKey = (typeof MESSAGE_KEYS)[number];

export type CountFormatter = (count: number) => string;

/** How far a long export is: `done` of `count` steps. */
export type ProgressFormatter = (done: number, count: number) => string;

/**
 * The forms of a counted word beyond the general one, by the language's plural category
 * (`Intl.PluralRules`); a category left out uses the general form.
 */
export type PluralForms = Readonly<Partial<Record<Intl.LDMLPluralRule, string>>>;

export type Messages = {
  readonly [K in MessageKey]: K extends 'mermaidInfo'
    ? CountFormatter
    : K extends 'pdfProgress'
      ? ProgressFormatter
      : K extends 'hitForms'
        ? PluralForms
        : string;
};
