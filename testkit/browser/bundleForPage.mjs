import { fileURLToPath } from 'node:url';
import { requireFromUi } from '../uiPackages.mjs';

const { build } = requireFromUi('esbuild');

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
    logLevel: 'warning',
  });
  return result.outputFiles[0].text;
}
