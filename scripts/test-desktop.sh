#!/usr/bin/env bash
# Desktop end-to-end tests: the real build/skvo driven through WebKitWebDriver,
# all on one Xvfb display; every test starts its own D-Bus session bus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${SKVO_BUILD_DIR:-$root/build}")"
cd "$root"
[[ -n ${SKVO_BINARY:-} || -x $build/skvo ]] || SKVO_BUILD_DIR="$build" scripts/build.sh
export SKVO_BINARY="${SKVO_BINARY:-$build/skvo}"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  node --test --test-concurrency=1 e2e/desktop/
