import { describe, expect, it } from 'vitest';
import { settingsThatFetch, sourceWithoutRemoteLoad } from './diagramInput';

const BLANK = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';

describe('sourceWithoutRemoteLoad', () => {
  it.each([
    [
      'an image node',
      'A@{ img: "https://host/x.png", label: "L", pos: "t", w: 60, h: 60, constraint: "off" }',
      `A@{ img: "${BLANK}", label: "L", pos: "t", w: 60, h: 60, constraint: "off" }`,
    ],
    ['an unquoted image node', 'A@{ img: //host/x.png, w: 6 }', `A@{ img: "${BLANK}", w: 6 }`],
    [
      'an inline picture',
      'A@{ img: "data:image/png;base64,AA==" }',
      'A@{ img: "data:image/png;base64,AA==" }',
    ],
    [
      'theme CSS',
      '%%{init: {"themeCSS": ".a { background-image: url(https://host/y.png) }"}}%%',
      '%%{init: {"themeCSS": ".a { background-image: url-blocked(https://host/y.png) }"}}%%',
    ],
    [
      'a style',
      'style X fill:url(https://host/z.png)',
      'style X fill:url-blocked(https://host/z.png)',
    ],
    [
      'a class definition',
      'classDef c background:-webkit-image-set("https://h/a.png" 1x)',
      'classDef c background:-webkit-image-set-blocked("https://h/a.png" 1x)',
    ],
    [
      'an escape in a style',
      'style X fill:\\75rl(https://h/z.png)',
      'style X fill:75rl(https://h/z.png)',
    ],
    [
      'an import',
      '%%{init: {"themeCSS": "@import \'x.css\';"}}%%',
      '%%{init: {"themeCSS": "@blocked-import \'x.css\';"}}%%',
    ],
    ['a local reference', 'style X fill:url(#gradient)', 'style X fill:url(#gradient)'],
    [
      'a label and a link',
      'A["a\\b (c)"] --> B\nclick A "https://host/"',
      'A["a\\b (c)"] --> B\nclick A "https://host/"',
    ],
  ])('%s', (_name, source, guarded) => {
    expect(sourceWithoutRemoteLoad(source)).toBe(guarded);
  });
});

describe('settingsThatFetch', () => {
  it.each([
    [{ themeCSS: '.a { color: red }', fontFamily: 'serif' }, []],
    [{ themeCSS: '.a { color: red; background: url-blocked(https://h/y.png) }' }, []],
    [{ themeCSS: '.a { background: url(https://h/y.png) }' }, ['themeCSS']],
    [{ themeVariables: { primaryColor: 'image-set("https://h/y.png" 1x)' } }, ['primaryColor']],
    [{ fontFamily: 'x; src: \\75rl(https://h/f.woff)' }, ['fontFamily']],
    [{ themeCSS: '@import "https://h/s.css";' }, ['themeCSS']],
  ])('%j refuses %j', (config, keys) => {
    expect(settingsThatFetch(config)).toEqual(keys);
  });
});
