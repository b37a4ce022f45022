import mermaid from 'mermaid';
import { describe, expect, it } from 'vitest';
import { picturesThatFetch, settingsThatFetch, sourceWithoutRemoteLoad } from './diagramInput';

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

describe('image nodes as Mermaid reads them', () => {
  const URL = 'https://host/x.png';
  // Node data is YAML: each row spells the same `img` key (or its value) another way. The
  // guarded source either gives the node a blank picture, or still names the remote one and
  // is refused, or no longer parses (and is not drawn); never a remote picture unnoticed.
  it.each([
    ['the key bare', `A@{ img: "${URL}", w: 60, h: 60 }`, 'blank'],
    ['the key in double quotes', `A@{ "img": "${URL}", w: 60, h: 60 }`, 'blank'],
    ['the key in single quotes', `A@{ 'img': '${URL}', w: 60, h: 60 }`, 'blank'],
    ['a blank before the colon', `A@{ "img" : ${URL}, w: 60 }`, 'blank'],
    ['the key with a hex escape', `A@{ "\\x69mg": "${URL}", w: 60 }`, 'refused'],
    ['the key with a Unicode escape', `A@{ "i\\u006dg": "${URL}", w: 60 }`, 'refused'],
    ['the key tagged as text', `A@{ !!str img: ${URL}, w: 60 }`, 'blank'],
    ['the key as an explicit key', `A@{ ? img : ${URL}, w: 60 }`, 'blank'],
    ['the value on a line of its own', `A@{\n  img:\n    ${URL}\n}`, 'blank'],
    ['the value in a list', `A@{ img: [${URL}], w: 60 }`, 'blank'],
    ['the value anchored', `A@{ img: &a ${URL}, w: 60 }`, 'unparsable'],
    ['an inline picture', 'A@{ img: "data:image/png;base64,AA==" }', 'inline'],
  ])('%s: %s', async (_name, node, outcome) => {
    mermaid.initialize({ startOnLoad: false, securityLevel: 'strict' });
    const guarded = sourceWithoutRemoteLoad(`flowchart TD\n${node}`);
    let pictures: unknown[];
    try {
      const { db } = await mermaid.mermaidAPI.getDiagramFromText(guarded);
      pictures = [
        ...(db as { getVertices: () => Map<string, { img?: unknown }> }).getVertices(),
      ].map(([, vertex]) => vertex.img);
    } catch {
      expect(outcome).toBe('unparsable');
      return;
    }
    const fetching = picturesThatFetch(pictures.map((img) => ({ img })));
    if (outcome === 'refused') expect(fetching).toEqual([URL]);
    else expect(fetching).toEqual([]);
    if (outcome === 'blank') expect(pictures).toEqual([BLANK]);
    if (outcome === 'inline') expect(pictures).toEqual(['data:image/png;base64,AA==']);
  });

  it.each([
    [[{ img: 'https://h/a.png' }], ['https://h/a.png']],
    [[{ img: ' data:image/png;base64,AA==' }, { img: '' }, {}], []],
    [[{ img: ['https://h/a.png'] }], [['https://h/a.png']]],
    [
      [{ img: '//h/a.png' }, { img: 'a.png' }],
      ['//h/a.png', 'a.png'],
    ],
  ])('among %j refuses %j', (nodes, pictures) => {
    expect(picturesThatFetch(nodes)).toEqual(pictures);
  });
});
