// Builds a realistic Markdown document of a given size from a fixed seed, so every run and
// every machine measures the same text.

const WORDS = (
  'the of and to in is that for it as with was on be by this are from at or an have which ' +
  'render parser token buffer window document heading outline search export theme value ' +
  'latency memory thread request response module function result error input output cache'
).split(' ');
const LANGUAGES = ['js', 'ts', 'python', 'rust', 'go', 'bash', 'json', 'cpp', 'java', 'sql'];
const CODE = {
  js: 'function add(a, b) {\n  return a + b; // sum\n}\nconst xs = [1, 2, 3].map((x) => add(x, 1));',
  ts: 'interface Point { x: number; y: number }\nexport const origin: Point = { x: 0, y: 0 };',
  python: 'def mean(xs):\n    """Average."""\n    return sum(xs) / len(xs) if xs else 0.0',
  rust: 'fn main() {\n    let v: Vec<u32> = (0..10).collect();\n    println!("{:?}", v);\n}',
  go: 'package main\n\nimport "fmt"\n\nfunc main() {\n\tfmt.Println("hello")\n}',
  bash: 'for f in *.md; do\n  wc -c "$f" | awk \'{print $1}\'\ndone',
  json: '{\n  "name": "skvo",\n  "version": 1,\n  "tags": ["a", "b"]\n}',
  cpp: '#include <vector>\nint sum(const std::vector<int>& v) {\n  int s = 0;\n  for (int x : v) s += x;\n  return s;\n}',
  java: 'public final class Box<T> {\n  private final T value;\n  Box(T value) { this.value = value; }\n}',
  sql: 'SELECT id, name FROM users WHERE created_at > NOW() - INTERVAL 1 DAY ORDER BY id;',
};
const INLINE_MATH = [
  '$x^2$',
  '$\\alpha + \\beta$',
  '$e^{i\\pi} + 1 = 0$',
  '$O(n \\log n)$',
  '$a_i$',
];
const DISPLAY_MATH = [
  '\\int_0^1 x^2 \\, dx = \\frac{1}{3}',
  '\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}',
  '\\mathbf{A}\\mathbf{x} = \\mathbf{b}',
  '\\lim_{h \\to 0} \\frac{f(x+h) - f(x)}{h}',
];
const CALLOUTS = ['NOTE', 'TIP', 'WARNING', 'CAUTION', 'IMPORTANT'];

// Counted here rather than with Node's Buffer, so that the file also loads in a page.
function utf8Length(text) {
  let bytes = 0;
  for (const char of text) {
    const code = char.codePointAt(0);
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  return bytes;
}

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

export function generateCorpus(targetBytes, seed = 42) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const words = (n) => Array.from({ length: n }, () => pick(WORDS)).join(' ');
  const sentence = () => {
    const parts = [words(4 + Math.floor(next() * 8))];
    const r = next();
    if (r < 0.15) parts.push(`**${words(2)}**`);
    else if (r < 0.3) parts.push(`*${words(2)}*`);
    else if (r < 0.4) parts.push(`\`${pick(WORDS)}()\``);
    else if (r < 0.5) parts.push(`[${words(2)}](https://example.com/${pick(WORDS)})`);
    else if (r < 0.62) parts.push(pick(INLINE_MATH));
    parts.push(words(3 + Math.floor(next() * 6)));
    const text = parts.join(' ');
    return text[0].toUpperCase() + text.slice(1) + '.';
  };
  const paragraph = () => Array.from({ length: 2 + Math.floor(next() * 4) }, sentence).join(' ');

  const blocks = [];
  let size = 0;
  let section = 0;
  let footnote = 0;
  const add = (block) => {
    blocks.push(block);
    size += utf8Length(block) + 2;
  };
  while (size < targetBytes) {
    section++;
    add(`## ${section}. ${words(3)}`);
    add(paragraph());
    const r = next();
    if (r < 0.2) {
      add(Array.from({ length: 3 + Math.floor(next() * 4) }, () => `- ${sentence()}`).join('\n'));
    } else if (r < 0.3) {
      add(Array.from({ length: 4 }, (_, i) => `${i + 1}. ${sentence()}`).join('\n'));
    } else if (r < 0.45) {
      const lang = pick(LANGUAGES);
      add(`\`\`\`${lang}\n${CODE[lang]}\n\`\`\``);
    } else if (r < 0.55) {
      const rows = Array.from(
        { length: 4 },
        () => `| ${pick(WORDS)} | ${Math.floor(next() * 1000)} | ${words(3)} |`,
      );
      add(['| name | count | note |', '| --- | ---: | --- |', ...rows].join('\n'));
    } else if (r < 0.63) {
      add(`$$\n${pick(DISPLAY_MATH)}\n$$`);
    } else if (r < 0.7) {
      add(`> [!${pick(CALLOUTS)}]\n> ${sentence()}\n> ${sentence()}`);
    } else if (r < 0.76) {
      footnote++;
      add(`${sentence()} See the note[^n${footnote}].\n\n[^n${footnote}]: ${sentence()}`);
    } else if (r < 0.8) {
      add(`### ${words(2)}\n\n- [ ] ${words(4)}\n- [x] ${words(4)}`);
    }
    add(paragraph());
  }
  return blocks.join('\n\n') + '\n';
}

/**
 * The document with its blank lines taken out: paragraphs then end only where another block
 * starts, and a blank line can be most of the document away.
 */
export function withoutBlankLines(text) {
  return text.replace(/\n[ \t]*\n/g, '\n');
}
