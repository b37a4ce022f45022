export interface CalloutKind {
  icon: string;
  label: string;
}

export const CALLOUT_KINDS: Readonly<Record<string, CalloutKind>> = {
  note: { icon: '\u2139\uFE0F', label: 'Note' },
  tip: { icon: '\u{1F4A1}', label: 'Tip' },
  warning: { icon: '\u26A0\uFE0F', label: 'Warning' },
  caution: { icon: '\u26D4', label: 'Caution' },
  important: { icon: '\u2757', label: 'Important' },
};

/** Used for a placeholder whose kind is not one of ours (a document can write it by hand). */
export const FALLBACK_CALLOUT_ICON = CALLOUT_KINDS.note.icon;

/** Marks the first paragraph of a quote that the marker rewrite turned into a callout. */
export const CALLOUT_PLACEHOLDER = '\u{1F4CC}CALLOUT:';
