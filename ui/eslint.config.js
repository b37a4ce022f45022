import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// The page's layers depend one way: app -> export -> article -> render; i18n/ and host/ serve
// them all and know none of them.
function forbidLayers(layers, message) {
  return {
    'no-restricted-imports': [
      'error',
      {
        patterns: [
          {
            group: layers.flatMap((layer) => [`**/${layer}`, `**/${layer}/**`]),
            message,
          },
        ],
      },
    ],
  };
}

export default tseslint.config(
  { ignores: ['dist', 'node_modules', '.browser-build', '.bench-build'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['src/**/*.{ts,tsx}'],
    languageOptions: { globals: globals.browser },
    plugins: { 'react-hooks': reactHooks },
    rules: reactHooks.configs.recommended.rules,
  },
  {
    files: ['src/export/**/*.{ts,tsx}'],
    rules: forbidLayers(['app'], 'export/ must not depend on app/.'),
  },
  {
    files: ['src/article/**/*.{ts,tsx}'],
    rules: forbidLayers(['app', 'export'], 'article/ must not depend on app/ or export/.'),
  },
  {
    files: ['src/render/**/*.{ts,tsx}'],
    // A test may set the article's own steps beside the renderer's to compare what a reader gets.
    ignores: ['src/render/**/*.test.ts'],
    rules: forbidLayers(
      ['app', 'export', 'article'],
      'render/ must not depend on app/, export/ or article/.',
    ),
  },
  {
    files: ['src/{i18n,host}/**/*.{ts,tsx}'],
    rules: forbidLayers(
      ['app', 'export', 'article', 'render'],
      'i18n/ and host/ must not depend on app/, export/, article/ or render/.',
    ),
  },
  {
    files: ['*.{js,ts}', '../e2e/browser/**/*.{js,mjs,ts}', '../bench/render/**/*.{js,mjs,ts}'],
    languageOptions: { globals: globals.node },
  },
);
