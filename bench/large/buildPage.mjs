// Builds the bench page with the viewer's own bundler, so that the rendering worker is
// bundled and loaded exactly as in the viewer.
import { EMOJI_SHORTCODES, emojiShortcodesModule } from '../../ui/emojiShortcodes.mjs';
import { requireFromUi } from '../../testkit/uiPackages.mjs';

const here = new URL('.', import.meta.url).pathname;

/** The emoji table the renderer imports, made as the page's own build makes it. */
function emojiShortcodes() {
  return {
    name: 'emoji-shortcodes',
    resolveId: (id) => (id === EMOJI_SHORTCODES ? `\0${EMOJI_SHORTCODES}` : undefined),
    load: (id) => (id === `\0${EMOJI_SHORTCODES}` ? emojiShortcodesModule() : undefined),
  };
}

export async function buildBenchPage(outDir) {
  const { build } = await import(requireFromUi.resolve('vite'));
  await build({
    root: `${here}page`,
    base: '/',
    configFile: false,
    logLevel: 'warn',
    plugins: [emojiShortcodes()],
    worker: { plugins: () => [emojiShortcodes()] },
    build: {
      outDir,
      emptyOutDir: true,
      target: 'es2022',
      modulePreload: { polyfill: false },
    },
  });
}
