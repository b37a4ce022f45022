#!/usr/bin/env bash
# Desktop end-to-end tests: the real build/skvo driven through WebKitWebDriver,
# all on one Xvfb display; every test starts its own D-Bus session bus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
[[ -n ${SKVO_BINARY:-} || -x build/skvo ]] || scripts/build.sh
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  node --test --test-concurrency=1 e2e/desktop/
