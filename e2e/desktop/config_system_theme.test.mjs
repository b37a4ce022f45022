import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { settingsPortal } from '../../testkit/desktop/fakePortals.mjs';
import { startSkvo, waitFor } from '../../testkit/desktop/harness.mjs';
import { userHome } from './config_support.mjs';

// A settings portal on the test's own bus, started by D-Bus activation from
// the data folder, answering the given colour scheme.
function homeWithPortal(scheme) {
  const home = userHome();
  settingsPortal(home.env.XDG_DATA_HOME, scheme);
  return home;
}

// The preference the web view reports, and the theme the page chose from it
// once its application component has mounted.
const pageTheme = (app) =>
  waitFor(
    () =>
      app.execute(
        `const theme = document.documentElement.getAttribute('data-theme');
         return theme && [matchMedia('(prefers-color-scheme: dark)').matches, theme];`,
      ),
    { what: "the page's theme" },
  );

describe('the system colour preference on first start', () => {
  for (const [scheme, dark, theme] of [
    [1, true, 'dark'],
    [2, false, 'light'],
  ]) {
    test(`portal colour scheme ${scheme} gives the ${theme} theme`, async () => {
      const app = await startSkvo({ env: homeWithPortal(scheme).env });
      try {
        assert.deepEqual(await pageTheme(app), [dark, theme]);
      } finally {
        await app.close();
      }
    });
  }

  test('without a portal the page sees no dark preference', async () => {
    const app = await startSkvo({ env: userHome().env });
    try {
      assert.deepEqual(await pageTheme(app), [false, 'light']);
    } finally {
      await app.close();
    }
  });
});
