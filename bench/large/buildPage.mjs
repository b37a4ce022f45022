// Builds the bench page with the viewer's own bundler, so that the rendering worker is
// bundled and loaded exactly as in the viewer.
import { requireFromUi } from '../../testkit/uiPackages.mjs';

const here = new URL('.', import.meta.url).pathname;

export async function buildBenchPage(outDir) {
  const { build } = await import(requireFromUi.resolve('vite'));
  await build({
    root: `${here}page`,
    base: '/',
    configFile: false,
    logLevel: 'warn',
    build: {
      outDir,
      emptyOutDir: true,
      target: 'es2022',
      modulePreload: { polyfill: false },
    },
  });
}
