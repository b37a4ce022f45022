export type ViewMode = 'rendered' | 'source' | 'split';

export const VIEW_MODES: readonly ViewMode[] = ['rendered', 'source', 'split'];

/** The view the S key steps to. */
export function nextViewMode(mode: ViewMode): ViewMode {
  return VIEW_MODES[(VIEW_MODES.indexOf(mode) + 1) % VIEW_MODES.length];
}

export function isViewMode(value: string): value is ViewMode {
  return (VIEW_MODES as readonly string[]).includes(value);
}
