#!/usr/bin/env bash
# Runs every check and test: formatting and lint, static analysis of the
# host, C++ unit tests, page unit tests, page tests in Chromium, and desktop
# end-to-end tests of the real program under Xvfb. Installs and builds what is
# missing first. SKVO_BUILD_DIR names another build folder than build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${SKVO_BUILD_DIR:-$root/build}"

step() { printf '\n=== %s\n' "$*"; }

step "setup"
scripts/setup.sh

step "format check (C++)"
mapfile -t cxx < <(find src tools tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${cxx[@]}"

step "build"
scripts/build.sh

step "static analysis of the host (clang-tidy over src/, .clang-tidy)"
# Every translation unit under src/ from the build's compile database, two at a time.
run-clang-tidy -quiet -j2 -p "$build" "$root/src/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | grep -F "$root/src/" | sort -u
  echo "clang-tidy found problems; full output in $build/clang-tidy.log" >&2
  exit 1
}

step "C++ tests"
ctest --test-dir "$build" --output-on-failure -j2

step "lint and format check: end-to-end tests, benchmarks, bridge script"
outside_ui=(e2e bench src/shell/gtk/bridge_shim.js eslint.config.js)
ui/node_modules/.bin/eslint "${outside_ui[@]}"
ui/node_modules/.bin/prettier --check "${outside_ui[@]}"

step "page lint and format check"
(cd ui && npm run --silent lint)

step "page unit tests"
(cd ui && npm test --silent)

step "page tests in Chromium"
(cd ui && npm run --silent test:browser)

step "desktop end-to-end tests"
SKVO_BINARY="${SKVO_BINARY:-$build/skvo}" scripts/test-desktop.sh
