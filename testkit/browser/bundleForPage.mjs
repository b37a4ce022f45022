import { fileURLToPath } from 'node:url';
import { EMOJI_SHORTCODES, emojiShortcodesModule } from '../../ui/emojiShortcodes.mjs';
import { requireFromUi } from '../uiPackages.mjs';

const { build } = requireFromUi('esbuild');

// The emoji table the page's build makes from its data at build time; every esbuild bundle of
// the page's modules needs it.
export const emojiShortcodes = {
  name: 'emoji-shortcodes',
  setup(builder) {
    const filter = new RegExp(`^${EMOJI_SHORTCODES}$`);
    builder.onResolve({ filter }, () => ({ path: EMOJI_SHORTCODES, namespace: 'emoji' }));
    builder.onLoad({ filter: /.*/, namespace: 'emoji' }, () => ({
      contents: emojiShortcodesModule(),
      loader: 'js',
    }));
  },
};

/**
 * Bundles a page script into one classic script. Stylesheets are left out: what these pages
 * measure or inspect does not depend on them.
 */
export async function bundleForPage(entry) {
  const result = await build({
    entryPoints: [entry],
    bundle: true,
    write: false,
    format: 'iife',
    platform: 'browser',
    target: 'es2022',
    // Whitespace and syntax only: names stay readable in profiles.
    minifyWhitespace: true,
    minifySyntax: true,
    nodePaths: [fileURLToPath(new URL('../../ui/node_modules', import.meta.url))],
    loader: { '.css': 'empty' },
    define: { 'process.env.NODE_ENV': '"production"' },
    plugins: [emojiShortcodes],
    logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}
