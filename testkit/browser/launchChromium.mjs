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

// One Chromium process serves every page a test file opens, each in its own fresh context
// (its own storage, cookies, permissions and routes), so a test pays for a context, not for
// a browser start. The process ends once no context has used it for a moment, which lets the
// test file's process exit.
const IDLE_BEFORE_CLOSE_MS = 500;
let shared = null;

function useBrowser() {
  if (!shared) {
    shared = {
      browser: chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS }),
      users: 0,
      idle: undefined,
    };
  }
  clearTimeout(shared.idle);
  shared.users += 1;
  return shared;
}

function releaseBrowser(entry) {
  entry.users -= 1;
  if (entry.users > 0) return;
  entry.idle = setTimeout(() => {
    if (shared === entry) shared = null;
    void entry.browser.then((browser) => browser.close());
  }, IDLE_BEFORE_CLOSE_MS);
}

/**
 * Opens a page in a fresh context of the system Chromium. Every request leaving the page is
 * refused (the tests need no network and must not reach one), except requests to
 * `allowOrigin`, the loopback server of the page under test, and files on disk when
 * `allowFiles` is set. Refused addresses are listed in `blocked`.
 */
export async function launchChromium({ allowOrigin, allowFiles = false } = {}) {
  const entry = useBrowser();
  let context;
  try {
    context = await (await entry.browser).newContext();
  } catch (error) {
    releaseBrowser(entry);
    throw error;
  }
  const blocked = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (allowOrigin && url.startsWith(`${allowOrigin}/`)) return route.continue();
    if (allowFiles && url.startsWith('file:')) return route.continue();
    blocked.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  return {
    page,
    context,
    blocked,
    async close() {
      try {
        await context.close();
      } finally {
        releaseBrowser(entry);
      }
    },
  };
}
