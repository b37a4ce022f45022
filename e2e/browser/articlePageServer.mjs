// Builds the article test page as ES modules split into chunks (Mermaid stays a chunk of its
// own, fetched on first use, as in the real page) and opens it under the host's policy.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBuiltPage } from '../../testkit/browser/builtPage.mjs';
import { emojiShortcodes } from '../../testkit/browser/bundleForPage.mjs';
import { requireFromUi } from '../../testkit/uiPackages.mjs';

const { build } = requireFromUi('esbuild');

export async function openArticlePage() {
  const dir = await mkdtemp(join(tmpdir(), 'skvo-article-page-'));
  await build({
    entryPoints: [fileURLToPath(new URL('articlePage.ts', import.meta.url))],
    bundle: true,
    splitting: true,
    format: 'esm',
    outdir: dir,
    platform: 'browser',
    target: 'es2022',
    minify: true,
    nodePaths: [fileURLToPath(new URL('../../ui/node_modules', import.meta.url))],
    loader: { '.css': 'empty' },
    define: { 'process.env.NODE_ENV': '"production"' },
    plugins: [emojiShortcodes],
    logLevel: 'warning',
  });
  await writeFile(
    join(dir, 'index.html'),
    '<!doctype html><html><head><meta charset="utf-8"><title>article</title>' +
      '<script type="module" src="/articlePage.js"></script></head><body></body></html>',
  );
  const opened = await openBuiltPage({ dir });
  await opened.page.waitForFunction(() => window.skvoArticle !== undefined);
  return {
    ...opened,
    async close() {
      await opened.close();
      await rm(dir, { recursive: true, force: true });
    },
  };
}
