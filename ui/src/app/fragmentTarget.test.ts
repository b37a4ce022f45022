import { beforeAll, describe, expect, it } from 'vitest';
import { renderMarkdown } from '../render';
import { fragmentTarget } from './fragmentTarget';

// A README's own contents, written for GitHub's heading ids, and an API index that links
// to named anchors, as symbol-tree's does.
const README = [
  '# Project',
  '',
  '## Node.js CommonJS Modules / require',
  '## Options & Defaults',
  '## Usage',
  '## Usage',
  '## 中文 标题',
  '## :rocket: Launch / Deploy',
  '',
  '<a name="tree-insert"></a>',
  '### tree.insertBefore(reference, node)',
  '',
  '<a name="Mixed.Case"></a>',
  'Text.',
].join('\n');

let article: HTMLElement;

beforeAll(async () => {
  article = document.createElement('article');
  article.className = 'vq-content';
  article.innerHTML = (await renderMarkdown(README)).html;
  document.body.append(article);
});

const described = (element: Element | null) =>
  element === null
    ? null
    : element.id
      ? `${element.localName}#${element.id}`
      : `${element.localName}[name=${element.getAttribute('name')}]`;

describe('fragmentTarget', () => {
  it.each([
    [
      'an id of the viewer wins',
      'nodejs-commonjs-modules-require',
      'h2#nodejs-commonjs-modules-require',
    ],
    [
      "GitHub's id keeps both hyphens around ' / '",
      'nodejs-commonjs-modules--require',
      'h2#nodejs-commonjs-modules-require',
    ],
    ["GitHub's id of '&'", 'options--defaults', 'h2#options-defaults'],
    ['a repeated heading, counted as GitHub counts it', 'usage-1', 'h2#usage-2'],
    ['a percent-encoded id', '%E4%B8%AD%E6%96%87-%E6%A0%87%E9%A2%98', 'h2#中文-标题'],
    ['letter case of a link written by hand', 'Options--Defaults', 'h2#options-defaults'],
    ['an emoji counts as its shortcode', 'rocket-launch--deploy', 'h2#rocket-launch-deploy'],
    ['a named anchor', 'tree-insert', 'a[name=tree-insert]'],
    ['a named anchor matches its name exactly', 'Mixed.Case', 'a[name=Mixed.Case]'],
    ['nothing of that name', 'mixed.case', null],
    ['an empty fragment', '', null],
    ['a broken percent escape', '%E4%B8', null],
  ])('%s: #%s', (_, fragment, target) => {
    expect(described(fragmentTarget(fragment, article))).toBe(target);
  });
});
