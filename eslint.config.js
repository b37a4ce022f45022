// Lint for everything outside the page's own package: the end-to-end tests, their testkit,
// the benchmarks and the host's injected page script. The tools are the
// page's (ui/node_modules), so they are resolved from there; run it from the
// repository root with ui/node_modules/.bin/eslint.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const fromUi = createRequire(new URL('./ui/package.json', import.meta.url));
const load = async (name) => (await import(pathToFileURL(fromUi.resolve(name)).href)).default;
const js = await load('@eslint/js');
const globals = await load('globals');
const tseslint = await load('typescript-eslint');

export default tseslint.config(
  {
    ignores: [
      'ui/**',
      'build/**',
      'build-*/**',
      '**/node_modules/**',
      '**/dist/**',
      'third_party/**',
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: [
      'e2e/**/*.{js,mjs,ts}',
      'bench/**/*.{js,mjs,ts}',
      'testkit/**/*.{js,mjs,ts}',
      'scripts/**/*.mjs',
      'packaging/**/*.mjs',
      '*.js',
    ],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    files: ['src/shell/gtk/bridge_shim.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
);
