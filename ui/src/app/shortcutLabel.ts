/**
 * A shortcut as the keyboard of the platform the page runs on labels it:
 * Apple keyboards mark the command key with ⌘, all others spell out Ctrl.
 * The key handler accepts either modifier, so only the label differs.
 */
export function shortcutLabel(key: string, platform = navigator.platform): string {
  return /^(Mac|iPhone|iPad|iPod)/i.test(platform) ? `⌘${key}` : `Ctrl+${key}`;
}
