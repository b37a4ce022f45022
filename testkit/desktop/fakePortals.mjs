// Stand-in desktop portals on a test's own session bus. The program's bus starts them by
// D-Bus activation from the data folder the program is given, so they are there before the
// program asks; the returned variables go into the program's environment.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const here = new URL('.', import.meta.url).pathname;

function activatedPortal(dataDir, script, args) {
  const services = join(dataDir, 'dbus-1', 'services');
  mkdirSync(services, { recursive: true });
  writeFileSync(
    join(services, 'org.freedesktop.portal.Desktop.service'),
    `[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=/usr/bin/python3 ${join(here, script)} ${args.join(' ')}\n`,
  );
  return { XDG_DATA_HOME: dataDir };
}

/**
 * A file chooser whose save dialog answers `saveFolder`/{proposed name} (no folder: every
 * save is cancelled) and whose open dialog answers the path written in the file `openChoice`
 * when asked (an empty or missing file: cancelled). Each request is appended to `log` as one
 * JSON line. GTK's native dialogs go through the portal only when asked to.
 */
export function fileChooserPortal(dataDir, { saveFolder, log, openChoice } = {}) {
  const args = [saveFolder ?? '-', log ?? '-', openChoice ?? '-'];
  return { ...activatedPortal(dataDir, 'fake_file_chooser.py', args), GTK_USE_PORTAL: '1' };
}

/** A settings portal answering the colour scheme (0 no preference, 1 dark, 2 light). */
export function settingsPortal(dataDir, scheme) {
  return activatedPortal(dataDir, 'fake_settings_portal.py', [String(scheme)]);
}
