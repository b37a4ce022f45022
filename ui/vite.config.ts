import { defineConfig, type Plugin } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { EMOJI_SHORTCODES, emojiShortcodesModule } from './emojiShortcodes.mjs';

function emojiShortcodes(): Plugin {
  return {
    name: 'skvo-emoji-shortcodes',
    resolveId: (id) => (id === EMOJI_SHORTCODES ? `\0${EMOJI_SHORTCODES}` : undefined),
    load: (id) => (id === `\0${EMOJI_SHORTCODES}` ? emojiShortcodesModule() : undefined),
  };
}

// The host serves the page from its own origin under a policy that refuses inline
// scripts, so nothing may be inlined into index.html and every asset keeps an absolute path.
export default defineConfig({
  base: '/',
  plugins: [react(), emojiShortcodes()],
  // The renderer also runs in a worker, which is bundled with its own plugins.
  worker: { plugins: () => [emojiShortcodes()] },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    // The licences of every bundled package, for the program's copyright file; the page
    // build moves the file out of the page, so it is not embedded.
    license: true,
    rolldownOptions: {
      output: {
        // The math typesetter and the highlighter are only reached through the lazily loaded
        // renderer; naming their chunks keeps them recognisable in the embedded asset table.
        codeSplitting: {
          groups: [
            { name: 'katex', test: /node_modules[\\/]katex[\\/]/ },
            { name: 'highlight', test: /node_modules[\\/]highlight\.js[\\/]/ },
          ],
        },
      },
    },
  },
  test: {
    environment: 'jsdom',
    // A timeout here only guards against a hang: long documents through jsdom take many
    // seconds on a loaded machine, and no test may fail on a clock.
    testTimeout: 180_000,
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
  },
});
