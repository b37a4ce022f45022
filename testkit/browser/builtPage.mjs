// Serves the built viewer page over loopback HTTP with the same content-security policy the
// desktop host sends, and opens it in the system Chromium. Requests to any other address are
// refused (and recorded, so a test can prove that nothing left the page).
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { launchChromium } from './launchChromium.mjs';
import { repoRoot } from '../uiPackages.mjs';

/** The built page: SKVO_DIST, else the page of the default build folder. */
export const distDir = resolve(process.env.SKVO_DIST ?? join(repoRoot, 'build/ui-dist'));

const MEDIA_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
};

async function pagePolicy() {
  const config = JSON.parse(await readFile(join(repoRoot, 'config/app.json'), 'utf8'));
  return Object.entries(config.security.csp)
    .map(([directive, sources]) => `${directive} ${sources.join(' ')}`)
    .join('; ');
}

/** Starts the loopback server; answers its origin and a close function. */
export async function servePage(dir = distDir) {
  const policy = await pagePolicy();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(dir, path === '/' ? '/index.html' : path));
    try {
      if (!file.startsWith(dir) || !(await stat(file)).isFile()) throw new Error('not found');
      const body = await readFile(file);
      response.writeHead(200, {
        'content-type': MEDIA_TYPES[extname(file)] ?? 'application/octet-stream',
        'content-security-policy': policy,
      });
      response.end(body);
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain' });
      response.end('not found');
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, close: () => new Promise((done) => server.close(done)) };
}

/**
 * Opens the built page in a fresh Chromium. `blocked` lists every request to another origin
 * (all are refused). Call `close` at the end.
 */
export async function openBuiltPage({ path = '/', dir = distDir } = {}) {
  const served = await servePage(dir);
  const browser = await launchChromium({ allowOrigin: served.origin });
  const { page, context } = browser;
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(served.origin + path);
  return {
    page,
    context,
    origin: served.origin,
    blocked: browser.blocked,
    errors,
    async close() {
      await browser.close();
      await served.close();
    },
  };
}
