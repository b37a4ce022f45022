import { expect, it } from 'vitest';
import { escapeAttribute, escapeHtml } from './escapeHtml';

it.each([
  ['a & b < c > d', 'a &amp; b &lt; c &gt; d', 'a &amp; b &lt; c &gt; d'],
  ['&lt;', '&amp;lt;', '&amp;lt;'],
  ['say "hi"', 'say "hi"', 'say &quot;hi&quot;'],
  ['plain', 'plain', 'plain'],
])('escapes %j', (text, html, attribute) => {
  expect(escapeHtml(text)).toBe(html);
  expect(escapeAttribute(text)).toBe(attribute);
});
