import { describe, expect, it } from 'vitest';
import { dataUrlBytes, sniffImageType } from './imageBytes';

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

describe('dataUrlBytes', () => {
  it.each([
    ['percent-escaped bytes above 0x7F', 'data:image/png,%89PNG%0D%0A%1A%0A', PNG_SIGNATURE],
    ['escapes in either case', 'data:image/png,%89%50%4e%47%0d%0a%1a%0a', PNG_SIGNATURE],
    ['base64', 'data:image/png;base64,iVBORw0KGgo=', PNG_SIGNATURE],
    ['base64 with escapes and spaces', 'data:image/png;base64,iVBO Rw0K%47go%3D', PNG_SIGNATURE],
    [
      'a stray percent sign kept',
      'data:text/plain,50%25%zz%',
      [...'50%%zz%'].map((c) => c.charCodeAt(0)),
    ],
    ['text beyond ASCII as UTF-8', 'data:text/plain,é', [0xc3, 0xa9]],
    ['an empty body', 'data:,', []],
  ])('%s', (_name, url, bytes) => {
    expect([...dataUrlBytes(url)]).toEqual(bytes);
  });

  it('lets the picture of a percent-encoded URL be recognised', () => {
    expect(sniffImageType(dataUrlBytes('data:image/png,%89PNG%0D%0A%1A%0A'))).toBe('png');
  });

  it.each([
    ['no comma', 'data:image/png'],
    ['another scheme', 'https://host/a.png'],
    ['broken base64', 'data:image/png;base64,%89PNG'],
  ])('fails on %s', (_name, url) => {
    expect(() => dataUrlBytes(url)).toThrow();
  });
});
