import katex from 'katex';
import { describe, expect, it, vi } from 'vitest';
import { diagramSource, renderMarkdown } from './index';
import { markdownParser } from './parser';

const FENCE_WARNING = '检测到未闭合的代码围栏（```），已按文档末尾闭合处理';
const FRONT_MATTER_NOTE = '检测到 Front Matter，已折叠显示';

function fragment(html: string): HTMLElement {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

describe('renderMarkdown', () => {
  it('answers an empty record for empty text', async () => {
    expect(await renderMarkdown('')).toEqual({
      html: '',
      frontMatter: { data: null, raw: '' },
      headings: [],
      mermaidCount: 0,
      diagnostics: [],
    });
  });

  describe('front matter', () => {
    it.each([
      ['a mapping', '---\ntitle: A\n---\nBody', { title: 'A' }, 'title: A', true],
      ['CRLF delimiters', '---\r\ntitle: A\r\n---\r\nBody', { title: 'A' }, 'title: A', true],
      ['an empty block', '---\n\n---\nBody', null, '', false],
      ['invalid YAML', '---\na: [\n---\nBody', null, 'a: [', false],
      [
        'a block ending at the first delimiter',
        '---\na: 1\n---\nb: 2\n---\nBody',
        { a: 1 },
        'a: 1',
        true,
      ],
      ['two YAML documents', '---\na: 1\n...\nb: 2\n---\nBody', null, 'a: 1\n...\nb: 2', false],
      ['a falsy scalar', '---\n0\n---\nBody', 0, '0', false],
      ['a list', '---\n- x\n---\nBody', ['x'], '- x', true],
    ])('%s', async (_name, text, data, raw, noted) => {
      const result = await renderMarkdown(text);
      expect(result.frontMatter).toEqual({ data, raw });
      expect(result.html).not.toContain('---');
      expect(result.diagnostics.some((d) => d.message === FRONT_MATTER_NOTE)).toBe(noted);
    });

    it('removes the block from the body even when it does not parse', async () => {
      const result = await renderMarkdown('---\na: [\n---\nBody');
      expect(result.html).toBe('<p>Body</p>\n');
    });

    it.each([
      ['adjacent delimiters', '---\n---\nBody'],
      ['a block after a blank line', '\n---\ntitle: A\n---\nBody'],
      ['a block after a byte-order mark', '\uFEFF---\ntitle: A\n---\nBody'],
    ])('leaves %s to the Markdown', async (_name, text) => {
      const result = await renderMarkdown(text);
      expect(result.frontMatter).toEqual({ data: null, raw: '' });
      expect(result.diagnostics).toEqual([]);
    });
  });

  describe('callouts', () => {
    it.each([
      ['> [!NOTE]\n> Body.', 'note', 'ℹ️ Note', '<p>Body.</p>'],
      ['> [!tip] Read this\n> Body.', 'tip', '💡 Read this', '<p>Body.</p>'],
      ['>[!Warning]\n> Careful.', 'warning', '⚠️ Warning', '<p>Careful.</p>'],
      ['> [!CAUTION]\t  Hot  \n> x', 'caution', '⛔ Hot', '<p>x</p>'],
      ['> [!important] Q&A\n> x', 'important', '❗ Q&amp;A', '<p>x</p>'],
      ['> [!NOTE] A\n> first\n> second', 'note', 'ℹ️ A', '<p>first\nsecond</p>'],
      ['> [!NOTE]\nBody lazy.', 'note', 'ℹ️ Note', '<p>Body lazy.</p>'],
      ['> [!NOTE] A\r\nlazy\r\n> Body', 'note', 'ℹ️ A', '<p>lazy\nBody</p>'],
      [
        '> [!TIP] T\nlazy one\nlazy two\n> quoted',
        'tip',
        '💡 T',
        '<p>lazy one\nlazy two\nquoted</p>',
      ],
      ['> [!NOTE] <div>x\n> Body', 'note', 'ℹ️ <div>x</div>', '<p>Body</p>'],
      ['> [!NOTE] a </div> b\n> Body', 'note', 'ℹ️ a  b', '<p>Body</p>'],
    ])('%j', async (text, kind, title, body) => {
      const box = fragment((await renderMarkdown(text)).html).firstElementChild!;
      expect(box.className).toBe(`callout callout-${kind}`);
      expect(box.querySelector('.callout-title')!.innerHTML).toBe(title);
      expect(box.querySelector('.callout-body')!.innerHTML.trim()).toBe(body);
    });

    it('leaves quotes without a marker and markers after two spaces alone', async () => {
      const { html } = await renderMarkdown('>  [!NOTE]\n> x\n\n> plain');
      expect(html).not.toContain('callout');
      expect(html).toContain('[!NOTE]');
    });

    // A marker that does not start a callout is shown as written, never as the placeholder.
    it.each([
      ['in fenced code', '```md\n> [!NOTE] Title\n```'],
      ['in tilde-fenced code', '~~~\n> [!NOTE] Title\n~~~'],
      ['in fenced code in a quote', '> ```\n> [!NOTE] Title\n> ```'],
      ['in fenced code in a list item', '- ```\n  > [!NOTE] Title\n  ```'],
      ['in indented code', '    > [!NOTE] Title'],
      ['after the first paragraph of a quote', '> intro\n>\n> [!NOTE] Title'],
      ['in an HTML block', '<div>\n> [!NOTE] Title\n</div>'],
      ['in a nested quote', '> > [!NOTE] Title\n> > Body'],
    ])('leaves a marker %s as written', async (_name, text) => {
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.querySelector('.callout')).toBeNull();
      expect(root.textContent).not.toContain('CALLOUT');
      expect(root.textContent).toContain('[!NOTE] Title');
    });

    it.each([
      ['a closed fence', '```\ncode\n```\n\n> [!TIP]\n> x'],
      ['an indented line of backticks', '    ```\n> [!TIP]\n> x'],
      ['a fence left open in a list item', '- a\n  ```\n  code\n\n> [!TIP]\n> x'],
      ['a fence indented four spaces in a list item', '- a\n\n      ```\n\n> [!TIP]\n> x'],
    ])('forms a callout after %s', async (_name, text) => {
      const { html } = await renderMarkdown(text);
      expect(html).toContain('<div class="callout callout-tip"><div class="callout-title">💡 Tip');
      expect(html).not.toContain('CALLOUT');
    });

    it('renders inline markup in the title', async () => {
      const text = '> [!NOTE] Use *this*, `code`, [a link](https://example.com) and $x$\n> Body';
      const title = fragment((await renderMarkdown(text)).html).querySelector('.callout-title')!;
      expect(title.querySelector('em')!.textContent).toBe('this');
      expect(title.querySelector('code')!.textContent).toBe('code');
      expect(title.querySelector('a')!.getAttribute('href')).toBe('https://example.com');
      expect(title.querySelector('.katex')).not.toBeNull();
      expect(title.textContent).not.toContain('CALLOUT');
    });

    it('keeps a nested quote inside the body', async () => {
      const text = '> [!NOTE]\n> Before\n>\n> > Inner\n>\n> After';
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.children).toHaveLength(1);
      const body = root.querySelector('.callout-body')!;
      expect(body.querySelector('blockquote')!.textContent!.trim()).toBe('Inner');
      expect(body.lastElementChild!.textContent).toBe('After');
    });

    it('gives a hand-written placeholder of an unknown kind the note icon', async () => {
      const { html } = await renderMarkdown('> \u{1F4CC}CALLOUT:FOO|Custom\n>\n> x');
      expect(html).toContain(
        '<div class="callout callout-foo"><div class="callout-title">ℹ️ Custom',
      );
    });
  });

  describe('fences', () => {
    it('warns once about an unclosed fence and runs the block to the end', async () => {
      const result = await renderMarkdown('```js\nlet a = 1;\n\n# Not a heading');
      expect(result.diagnostics).toEqual([{ severity: 'warn', message: FENCE_WARNING }]);
      expect(result.headings).toEqual([]);
      expect(fragment(result.html).querySelector('code')!.textContent).toContain('# Not a heading');
    });

    it.each([
      ['closed fences', '```\na\n```\n````\nb\n````', false],
      ['a four-backtick line counts', '````\na', true],
      ['tilde fences do not count', '~~~\na', false],
      ['indented fences do not count', '  ```\na', false],
    ])('%s', async (_name, text, warned) => {
      const { diagnostics } = await renderMarkdown(text);
      expect(diagnostics.some((d) => d.message === FENCE_WARNING)).toBe(warned);
    });
  });

  describe('code blocks', () => {
    it.each([
      ['```\nplain\n```', 'text', 'hljs language-', false],
      ['```js\nlet a\n```', 'js', 'hljs language-js', true],
      ['```JS\nlet a\n```', 'JS', 'hljs language-JS', true],
      ['```python extra words\nx = 1\n```', 'python', 'hljs language-python', true],
      ['```nosuchlang\nx<y & z\n```', 'nosuchlang', 'hljs language-nosuchlang', false],
      ['```Mermaid\ngraph TD\n```', 'Mermaid', 'hljs language-Mermaid', false],
      ['```mermaid title\ngraph TD\n```', 'mermaid', 'hljs language-mermaid', false],
      ['    indented <code>', 'text', 'hljs language-', false],
      ['```a"b<c\nx\n```', 'a"b<c', 'hljs language-a"b<c', false],
    ])('%j', async (text, label, codeClass, highlighted) => {
      const block = fragment((await renderMarkdown(text)).html).querySelector('.code-block')!;
      expect(block.querySelector('.code-header > span')!.textContent).toBe(label);
      const button = block.querySelector('button.code-copy')!;
      expect(button.getAttribute('type')).toBe('button');
      expect(button.textContent).toBe('复制');
      const code = block.querySelector('pre > code')!;
      expect(code.className).toBe(codeClass);
      expect(code.querySelector('[class^="hljs-"]') !== null).toBe(highlighted);
    });

    it('escapes unhighlighted code', async () => {
      const { html } = await renderMarkdown('```\n<b>&amp;</b>\n```');
      expect(html).toContain('&lt;b&gt;&amp;amp;&lt;/b&gt;');
    });
  });

  describe('Mermaid placeholders', () => {
    it('numbers diagrams, keeps their sources and counts them', async () => {
      const text = '```mermaid\ngraph TD; A-->B\n```\n\ntext\n\n```mermaid\npie "a&b" : 1\n```';
      const result = await renderMarkdown(text);
      const blocks = fragment(result.html).querySelectorAll('.mermaid-block');
      expect([...blocks].map((b) => b.getAttribute('data-mermaid'))).toEqual(['0', '1']);
      expect(blocks[1].getAttribute('data-src')).toBe('pie "a&b" : 1');
      expect(blocks[0].querySelector('.mermaid-loading')!.textContent).toBe('图表渲染中…');
      expect(result.mermaidCount).toBe(2);
      expect(result.diagnostics).toEqual([
        { severity: 'info', message: '包含 2 个 Mermaid 图表，将异步渲染' },
      ]);
      expect(diagramSource(0)).toBe('graph TD; A-->B');
      expect(diagramSource(1)).toBe('pie "a&b" : 1');
      expect(diagramSource(2)).toBeUndefined();
    });

    it.each([
      ['a flowchart', 'graph TD\nA-->B'],
      ['a state diagram', 'stateDiagram-v2\n[*] --> Still\nStill --> [*]'],
      ['a sequence diagram', 'sequenceDiagram\nAlice-->>Bob: Hi <b>&amp;</b>\nBob--xAlice: "ok"'],
      ['a closing bracket before ">"', 'graph LR\nA[x]>B'],
    ])('keeps the exact source of %s in data-src', async (_name, source) => {
      const { html } = await renderMarkdown(`\`\`\`mermaid\n${source}\n\`\`\``);
      const block = fragment(html).querySelector('.mermaid-block')!;
      expect(block.getAttribute('data-src')).toBe(source);
      expect(diagramSource(0)).toBe(source);
    });

    it('still drops such a value from a placeholder the document writes itself', async () => {
      const { html } = await renderMarkdown('<div class="mermaid-block" data-src="a-->b"></div>');
      expect(fragment(html).querySelector('.mermaid-block')!.hasAttribute('data-src')).toBe(false);
    });

    it('keeps the sources of the last finished render', async () => {
      await renderMarkdown('```mermaid\ngraph TD\n```');
      const parse = vi.spyOn(markdownParser(), 'parse').mockImplementation(() => {
        throw new Error('broken');
      });
      await expect(renderMarkdown('```mermaid\npie\n```')).rejects.toThrow('broken');
      parse.mockRestore();
      expect(diagramSource(0)).toBe('graph TD');
    });

    it('empties the registry on the next render', async () => {
      await renderMarkdown('```mermaid\ngraph TD\n```');
      const result = await renderMarkdown('no diagrams');
      expect(result.mermaidCount).toBe(0);
      expect(diagramSource(0)).toBeUndefined();
    });
  });

  describe('headings', () => {
    it.each([
      ['# Intro\n# Intro\n# Intro', ['intro', 'intro-2', 'intro-3']],
      ['# 🎉🎉\n## !!!', ['h', 'h-2']],
      ['# A+B & snake_case', ['ab-snakecase']],
      ['# 中文 标题', ['中文-标题']],
      ['# a - b', ['a---b']],
      ['# Intro\n# Intro\n# Intro 2', ['intro', 'intro-2', 'intro-2']],
      ['# Ünïcödé Straße', ['ünïcödé-straße']],
    ])('%j', async (text, ids) => {
      const result = await renderMarkdown(text);
      expect(result.headings.map((h) => h.id)).toEqual(ids);
      const rendered = [...fragment(result.html).querySelectorAll('h1, h2')];
      expect(rendered.map((h) => h.id)).toEqual(ids);
    });

    it.each([
      [
        '## Use **bold** and `code` &amp; more',
        'Use bold and code & more',
        'use-bold-and-code-more',
      ],
      ['## The $O(n)$ algorithm', 'The O(n) algorithm', 'the-on-algorithm'],
      ['## $x^2$ and $y$', 'x2 and y', 'x2-and-y'],
    ])('takes the entry text and id of %j from its visible text', async (text, plain, id) => {
      const result = await renderMarkdown(text);
      expect(result.headings).toEqual([{ level: 2, text: plain, id }]);
      expect(fragment(result.html).querySelector('h2')!.id).toBe(id);
    });

    it('renders inline markup and records the plain text', async () => {
      const result = await renderMarkdown('## Use **bold** and `code` &amp; more');
      expect(result.html).toBe(
        '<h2 id="use-bold-and-code-more">Use <strong>bold</strong> and <code>code</code> &amp; more</h2>\n',
      );
      expect(result.headings).toEqual([
        { level: 2, text: 'Use bold and code & more', id: 'use-bold-and-code-more' },
      ]);
    });

    it('lists headings inside quotes, lists and callouts', async () => {
      const result = await renderMarkdown('> # A\n\n- ### B\n\n> [!NOTE]\n> ## C');
      expect(result.headings).toEqual([
        { level: 1, text: 'A', id: 'a' },
        { level: 3, text: 'B', id: 'b' },
        { level: 2, text: 'C', id: 'c' },
      ]);
    });

    it('loses an id that would clobber a document property', async () => {
      const result = await renderMarkdown('# Title');
      expect(result.headings).toEqual([{ level: 1, text: 'Title', id: 'title' }]);
      expect(result.html).toBe('<h1>Title</h1>\n');
    });

    it.each([
      [
        'a heading made of a picture',
        '# ![jsPDF](https://x.test/logo.png)',
        [[1, 'jsPDF', 'jspdf']],
      ],
      ['a picture and text: the text', '# ![logo](l.png) Mermaid', [[1, 'Mermaid', 'mermaid']]],
      [
        'a centred HTML title',
        '<h1 align="center">\n  Mermaid\n</h1>\n\n## Mermaid',
        [
          [1, 'Mermaid', 'mermaid'],
          [2, 'Mermaid', 'mermaid-2'],
        ],
      ],
      [
        'an HTML heading of a picture, inside a div',
        '<div align="center">\n<h2><img src="l.png" alt="ESLint logo"></h2>\n<H3 class="x">Sub &amp; more</H3>\n</div>',
        [
          [2, 'ESLint logo', 'eslint-logo'],
          [3, 'Sub & more', 'sub-more'],
        ],
      ],
      ['an HTML heading with an id of its own stays as written', '<h2 id="own">Own</h2>', []],
      ['an HTML heading in a comment is not one', '<!--\n<h1>Old</h1>\n-->', []],
      ['an HTML heading in code is not one', '```html\n<h1>Code</h1>\n```', []],
      ['inline HTML that looks like a heading', 'text <h1>x</h1>', []],
    ])('outlines %s', async (_, text, entries) => {
      const result = await renderMarkdown(text);
      const expected = entries.map(([level, plain, id]) => ({ level, text: plain, id }));
      expect(result.headings).toEqual(expected);
      const ids = [...fragment(result.html).querySelectorAll('h1, h2, h3')].map((h) => h.id);
      for (const { id } of expected) expect(ids).toContain(id);
    });

    it('restarts the counters on every render', async () => {
      await renderMarkdown('# Intro');
      expect((await renderMarkdown('# Intro')).headings[0].id).toBe('intro');
    });
  });

  describe('emoji shortcodes', () => {
    it.each([
      ['running text', ':trophy: Winner, :warning: and :rocket:', '🏆 Winner, ⚠️ and 🚀'],
      ['names with signs and digits', ':+1: :-1: :100:', '👍 👎 💯'],
      ['one colon shared by two candidates', 'a:no:rocket:', 'a:no🚀'],
      ['emphasis and link text', '**:tada:** [:book: Docs](https://e.org)', '🎉 📖 Docs'],
      ['an unknown name', ':not_an_emoji: 10:30:45', ':not_an_emoji: 10:30:45'],
      ['a code span', '`:rocket:`', ':rocket:'],
      ['a code block', '```\n:rocket:\n```', ':rocket:'],
      ['an escaped colon', '\\:rocket:', ':rocket:'],
      ['raw inline code', '<code>:rocket:</code> <kbd>:rocket:</kbd>', ':rocket: :rocket:'],
      ['an HTML block', '<p align="center">:rocket:</p>', ':rocket:'],
    ])('%s: %j reads %j', async (_, text, shown) => {
      const root = fragment((await renderMarkdown(text)).html);
      root.querySelectorAll('.code-header').forEach((header) => header.remove());
      expect(root.textContent!.trim()).toBe(shown);
    });

    it.each([
      ['a link address', '[go](https://e.org/:rocket:/x)', 'a', 'href', 'https://e.org/:rocket:/x'],
      [
        'an autolinked address',
        'see https://e.org/:rocket:/x',
        'a',
        'href',
        'https://e.org/:rocket:/x',
      ],
      [
        'a picture address',
        '![a](https://e.org/:rocket:.png)',
        'img',
        'src',
        'https://e.org/:rocket:.png',
      ],
    ])('leaves %s alone', async (_, text, tag, attribute, value) => {
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.querySelector(tag)!.getAttribute(attribute)).toBe(value);
      expect(root.querySelector('.emoji')).toBeNull();
    });

    it('leaves math alone', async () => {
      const root = fragment((await renderMarkdown('$a:rocket:b$')).html);
      expect(root.querySelector('.emoji')).toBeNull();
      expect(root.querySelector('annotation')!.textContent).toBe('a:rocket:b');
    });

    it("shows a heading's emoji in the outline and keeps its id", async () => {
      const result = await renderMarkdown('## :rocket: Launch\n\n## :rocket: Launch');
      expect(result.headings).toEqual([
        { level: 2, text: '🚀 Launch', id: 'rocket-launch' },
        { level: 2, text: '🚀 Launch', id: 'rocket-launch-2' },
      ]);
    });
  });

  describe('math', () => {
    const inlineCount = (html: string) =>
      fragment(html).querySelectorAll('.katex:not(.katex-display .katex)').length;

    it('renders a display block in its wrapper', async () => {
      const root = fragment((await renderMarkdown('$$\na^2\n$$')).html);
      const block = root.querySelector('div.math-block')!;
      expect(block.querySelector('.katex-display > .katex')).not.toBeNull();
      expect(block.querySelector('math')).not.toBeNull();
    });

    it.each([
      ['text $$a$$ more', 0, 1, 'text $a$ more'],
      ['$a$5', 0, 0, '$a$5'],
      ['$5 and $10', 0, 0, '$5 and $10'],
      ['$ x $', 0, 0, '$ x $'],
      ['$x$ and $y$', 0, 2, null],
      ['`$x$`', 0, 0, '$x$'],
      ['before\n$$\nx\n$$\nafter', 1, 0, null],
      ['$$x$$', 1, 0, null],
      // Dollars inside inline HTML code are the code's own, never a formula.
      [
        '<code>Mozilla/5.0 (${process.platform || "unknown OS"}) jsdom/${v}</code>',
        0,
        0,
        'Mozilla/5.0 (${process.platform || "unknown OS"}) jsdom/${v}',
      ],
      ['<kbd>$a$</kbd> and $b$', 0, 1, null],
      ['<samp>$HOME/x$y</samp>', 0, 0, '$HOME/x$y'],
      ['<SAMP class="o">$a$</SAMP> $b$', 0, 1, null],
      ['<pre>$a$</pre>', 0, 0, '$a$'],
      ['x <tt>$a$</tt>', 0, 0, 'x $a$'],
      // The mark ends with its element and with the paragraph.
      ['<samp>x</samp> $a$', 0, 1, null],
      ['<samp>$a$\n\n$b$', 0, 1, null],
      ['<code>$a$\n\n$b$', 0, 1, null],
    ])('%j', async (text, displays, inlines, plain) => {
      const { html } = await renderMarkdown(text);
      const root = fragment(html);
      expect(root.querySelectorAll('.math-block')).toHaveLength(displays);
      expect(inlineCount(html)).toBe(inlines);
      if (plain !== null) {
        root.querySelectorAll('.katex-mathml').forEach((e) => e.remove());
        expect(root.textContent!.trim()).toBe(plain);
      }
    });

    it.each([
      ['x^2'],
      ['\\frac{a}{b}'],
      ['a<b \\& c>d'],
      ['\\text{<b>--></b>}'],
      ['\\begin{matrix}a & b \\\\ c & d\\end{matrix}'],
    ])('keeps the MathML of %j as KaTeX wrote it', async (tex) => {
      const ours = fragment((await renderMarkdown(`$${tex}$`)).html).querySelector('.katex-mathml');
      const theirs = fragment(katex.renderToString(tex, { throwOnError: false, strict: false }));
      expect(ours!.innerHTML).toBe(theirs.querySelector('.katex-mathml')!.innerHTML);
      expect(ours!.querySelector('semantics > annotation')!.textContent).toBe(tex);
    });

    it('allows semantics and annotation only where KaTeX writes them', async () => {
      const text =
        '<math><semantics><mi>x</mi><annotation encoding="application/x-tex">x</annotation>' +
        '</semantics></math>';
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.querySelector('math')).not.toBeNull();
      expect(root.querySelector('semantics, annotation')).toBeNull();
    });

    it('shows TeX errors in place without a diagnostic', async () => {
      const result = await renderMarkdown('$\\frac{$ and $$\n\\badmacro\n$$');
      expect(result.html).toContain('katex-error');
      expect(result.diagnostics).toEqual([]);
    });
  });

  describe('footnotes', () => {
    it('numbers references in order of first use and gathers definitions', async () => {
      const text = 'A[^b] B[^a] again[^b] none[^zzz].\n\n[^a]: Alpha.\n[^b]: Beta.\n[^c]: Unused.';
      const root = fragment((await renderMarkdown(text)).html);
      const refs = [...root.querySelectorAll('sup > a')];
      expect(refs.map((a) => [a.textContent, a.id])).toEqual([
        ['1', 'footnote-ref-b'],
        ['2', 'footnote-ref-a'],
        ['1', 'footnote-ref-b-2'],
      ]);
      expect(root.textContent).toContain('none[^zzz]');
      const section = root.querySelector('section.footnotes')!;
      const heading = section.querySelector('h2')!;
      expect([heading.id, heading.className, heading.textContent]).toEqual([
        'footnote-label',
        'sr-only',
        'Footnotes',
      ]);
      const items = [...section.querySelectorAll('ol > li')];
      expect(items.map((li) => li.id)).toEqual(['footnote-b', 'footnote-a']);
      expect(items[0].querySelectorAll('a[href^="#footnote-ref-b"]')).toHaveLength(2);
    });

    it('numbers afresh on every render and keeps the label out of the outline', async () => {
      const text = 'X[^n].\n\n[^n]: Note.';
      await renderMarkdown(text);
      const result = await renderMarkdown(text);
      expect(fragment(result.html).querySelector('sup > a')!.textContent).toBe('1');
      expect(result.headings).toEqual([]);
    });
  });

  describe('sanitising', () => {
    it('removes forbidden elements and handlers and keeps target', async () => {
      const text = [
        '<script>alert(1)</script><iframe src="x"></iframe><object data="x"></object>',
        '<embed src="x"><form><input name="q"></form><style>p{}</style>',
        '<a href="https://example.com" target="_blank" onclick="x()" onmouseover="y()">l</a>',
        '<img src="a.png" onerror="x()" onload="y()" data-extra="1">',
        '[j](javascript:alert(1))',
      ].join('\n');
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.querySelector('script, iframe, object, embed, form, style')).toBeNull();
      const link = root.querySelector('a[target]')!;
      expect(link.getAttribute('target')).toBe('_blank');
      expect(link.getAttributeNames().filter((n) => n.startsWith('on'))).toEqual([]);
      const image = root.querySelector('img')!;
      expect(image.getAttributeNames().sort()).toEqual(['data-extra', 'src']);
      expect(root.innerHTML).not.toContain('javascript:');
    });

    // Only img[src] may name an image to fetch: the enrichment decides whether it loads.
    it.each([
      ['img srcset', '<img src="a.png" srcset="https://e.test/1.png 2x">', 'img[src="a.png"]'],
      [
        'picture source',
        '<picture><source srcset="https://e.test/2.webp"><img src="b.png"></picture>',
        'picture > img[src="b.png"]',
      ],
      ['SVG image href', '<svg><image href="https://e.test/3.png"/></svg>', 'svg image'],
      [
        'SVG image xlink:href',
        '<svg><image xlink:href="https://e.test/4.png"/></svg>',
        'svg image',
      ],
      [
        'SVG feImage',
        '<svg><filter id="f"><feImage href="https://e.test/5.png"/></filter></svg>',
        'svg filter',
      ],
      [
        'image input',
        '<input type="image" src="https://e.test/6.png" alt="go">',
        'input[alt="go"]',
      ],
      [
        'table background',
        '<table background="https://e.test/7.png"><tr><td>x</td></tr></table>',
        'td',
      ],
      [
        'cell background',
        '<table><tr><td background="https://e.test/8.png">x</td></tr></table>',
        'td',
      ],
      ['video poster', '<video poster="https://e.test/9.png"></video>', 'video'],
      [
        'style url()',
        '<p style="color: red; background: url(https://e.test/10.png)">x</p>',
        'p[style*="red"]',
      ],
      [
        'style image-set()',
        '<p style="background-image: image-set(\'https://e.test/11.png\' 1x)">x</p>',
        'p',
      ],
      [
        'style custom property',
        '<p style="--i: url(https://e.test/12.png); color: blue">x</p>',
        'p[style*="blue"]',
      ],
      [
        'style escaped url',
        '<p style="background-image: \\75rl(https://e.test/13.png)">x</p>',
        'p',
      ],
      [
        'SVG mask',
        '<svg><rect mask="url(https://e.test/14.svg#m)" fill="url(#g)"/></svg>',
        'rect[fill="url(#g)"]',
      ],
    ])('removes the remote load of %s and keeps the element', async (_name, text, kept) => {
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.querySelector(kept)).not.toBeNull();
      const values = [...root.querySelectorAll('*')].flatMap((e) =>
        [...e.attributes].map((a) => `${e.localName}[${a.name}]=${a.value}`),
      );
      expect(values.filter((v) => v.includes('e.test'))).toEqual([]);
    });

    it('keeps embedded SVG pictures and local images', async () => {
      const text =
        '<svg><image href="data:image/png;base64,AAAA"/></svg><img src="pics/a.png" alt="a">';
      const root = fragment((await renderMarkdown(text)).html);
      expect(root.querySelector('image')!.getAttribute('href')).toBe('data:image/png;base64,AAAA');
      expect(root.querySelector('img')!.getAttribute('src')).toBe('pics/a.png');
    });

    it('keeps disabled task-list checkboxes', async () => {
      const boxes = fragment((await renderMarkdown('- [ ] a\n- [x] b')).html).querySelectorAll(
        'li > input[type="checkbox"][disabled]',
      );
      expect(boxes).toHaveLength(2);
    });
  });

  it('lists diagnostics in a fixed order', async () => {
    const text = '---\ntitle: A\n---\n```mermaid\ngraph TD\n```\n```js\nopen';
    expect((await renderMarkdown(text)).diagnostics.map((d) => d.severity)).toEqual([
      'warn',
      'info',
      'info',
    ]);
  });
});
