import { afterEach, describe, expect, it } from 'vitest';
import { switchTheme } from './switchTheme';

afterEach(() => {
  document.body.replaceChildren();
  document.documentElement.removeAttribute('data-theme-at-once');
});

describe('switchTheme', () => {
  it.each([
    [10, false],
    [6000, true],
  ])('with %i paragraphs on the page, colours change at once: %s', (paragraphs, atOnce) => {
    document.body.innerHTML = '<p>x</p>'.repeat(paragraphs);
    switchTheme(document.documentElement, 'dark');
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(document.documentElement.hasAttribute('data-theme-at-once')).toBe(atOnce);
  });

  it('fades again once the long document is gone', () => {
    document.body.innerHTML = '<p>x</p>'.repeat(6000);
    switchTheme(document.documentElement, 'dark');
    document.body.replaceChildren();
    switchTheme(document.documentElement, 'light');
    expect(document.documentElement.hasAttribute('data-theme-at-once')).toBe(false);
  });
});
