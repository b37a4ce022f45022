// Elements the page may hold and still fade into a new theme. A fade restyles every element
// at each of its frames (the text colour is inherited from the page), so in a long document
// a quarter-second fade held the desktop window for five seconds and more.
const FADE_ELEMENTS_AT_MOST = 5000;

/** Puts `root` in `theme`, fading the colours unless the page is too large for it. */
export function switchTheme(root: HTMLElement, theme: 'light' | 'dark'): void {
  const large = root.getElementsByTagName('*').length > FADE_ELEMENTS_AT_MOST;
  // Both attributes change before the next style pass: a transition starts, or not, by the
  // rules in force after it.
  root.toggleAttribute('data-theme-at-once', large);
  root.setAttribute('data-theme', theme);
}
