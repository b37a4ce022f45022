import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { requireFromUi } from '../uiPackages.mjs';

const { chromium } = requireFromUi('playwright-core');

const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-sync',
];

/**
 * Starts the system Chromium with a fresh profile. Every request leaving the page is refused
 * (the tests need no network and must not reach one), except requests to `allowOrigin`, the
 * loopback server of the page under test, and files on disk when `allowFiles` is set. Refused
 * addresses are listed in `blocked`.
 */
export async function launchChromium({ allowOrigin, allowFiles = false } = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'skvo-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
  });
  const blocked = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (allowOrigin && url.startsWith(`${allowOrigin}/`)) return route.continue();
    if (allowFiles && url.startsWith('file:')) return route.continue();
    blocked.push(url);
    return route.abort();
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    page,
    context,
    blocked,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
