import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Layers below the application must stay usable without it.
const noAppImports = {
  'no-restricted-imports': [
    'error',
    {
      patterns: [
        {
          group: ['**/app', '**/app/**', '@/app', '@/app/**'],
          message: 'render/, i18n/, export/ and host/ must not depend on app/.',
        },
      ],
    },
  ],
};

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
    files: ['src/{render,i18n,export,host}/**/*.{ts,tsx}'],
    rules: noAppImports,
  },
  {
    files: ['*.{js,ts}', '../e2e/browser/**/*.{js,mjs,ts}', '../bench/render/**/*.{js,mjs,ts}'],
    languageOptions: { globals: globals.node },
  },
);
