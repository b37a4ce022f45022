import { describe, expect, it } from 'vitest';
import { shortcutLabel } from './shortcutLabel';

describe('shortcut label', () => {
  it.each([
    ['MacIntel', '⌘F'],
    ['iPad', '⌘F'],
    ['Linux x86_64', 'Ctrl+F'],
    ['Linux aarch64', 'Ctrl+F'],
    ['Win32', 'Ctrl+F'],
    ['', 'Ctrl+F'],
  ])('on %j the search key reads %s', (platform, label) => {
    expect(shortcutLabel('F', platform)).toBe(label);
  });
});
