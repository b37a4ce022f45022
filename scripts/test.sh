#!/usr/bin/env bash
# Runs every check and test: formatting and lint, static analysis of the
# host, C++ unit tests with the fuzz targets' seeds replayed and, with clang,
# a short run of every fuzz target, page unit tests, page tests in Chromium,
# and desktop end-to-end tests of the real program under Xvfb. Installs and builds what is
# missing first. SKVO_BUILD_DIR names another build folder than build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# One build folder for every step, named relative to where the command was given.
build="$(realpath -m "${SKVO_BUILD_DIR:-$root/build}")"
export SKVO_BUILD_DIR="$build"
cd "$root"

step() { printf '\n=== %s\n' "$*"; }

# Every check runs even when an earlier one fails, so one run reports all of them.
failed=()
check() {
  local name="$1"
  shift
  step "$name"
  if ! "$@"; then
    failed+=("$name")
    echo "FAILED: $name" >&2
  fi
}

step "setup"
scripts/setup.sh

format_cxx() {
  mapfile -t cxx < <(find src tools tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  clang-format --dry-run --Werror "${cxx[@]}"
}

tidy_host() {
  # Every translation unit under src/ from the build's compile database, two at a time.
  run-clang-tidy -quiet -j2 -p "$build" "$root/src/" >"$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | grep -F "$root/src/" | sort -u
    echo "clang-tidy found problems; full output in $build/clang-tidy.log" >&2
    return 1
  }
}

lint_outside_ui() {
  local outside_ui=(e2e bench testkit scripts packaging src/shell/gtk/bridge_shim.js eslint.config.js)
  ui/node_modules/.bin/eslint "${outside_ui[@]}" &&
    ui/node_modules/.bin/prettier --check "${outside_ui[@]}"
}

check "format check (C++)" format_cxx

step "build"
scripts/build.sh

# clang-tidy needs only the build's compile database and keeps two cores busy for longer than
# any other check; with cores to spare it runs beside the checks up to the page unit tests,
# and its report comes after theirs, before the tests that drive a browser or the program.
tidy_step="static analysis of the host (clang-tidy over src/, .clang-tidy)"
tidy_pid=
if (($(nproc) >= 4)); then
  tidy_host >"$build/clang-tidy.report" 2>&1 &
  tidy_pid=$!
else
  check "$tidy_step" tidy_host
fi
check "C++ tests" ctest --test-dir "$build" --output-on-failure -j2
# ctest above replays every seed and kept crash input; this also fuzzes each target briefly.
if command -v clang++ >/dev/null 2>&1; then
  check "fuzz targets, 15 s each (libFuzzer, ASan, UBSan)" scripts/fuzz.sh 15
fi
check "lint and format check: end-to-end tests, benchmarks, testkit, bridge script" lint_outside_ui
check "page lint and format check" bash -c 'cd ui && npm run --silent lint'
check "every locked npm package runs on the stated Node.js floor" node scripts/check-node-floor.mjs
check "page unit tests" bash -c 'cd ui && npm test --silent'
if [[ -n $tidy_pid ]]; then
  step "$tidy_step"
  tidy_ok=yes
  wait "$tidy_pid" || tidy_ok=no
  cat "$build/clang-tidy.report"
  if [[ $tidy_ok == no ]]; then
    failed+=("$tidy_step")
    echo "FAILED: $tidy_step" >&2
  fi
fi
check "page tests in Chromium" env SKVO_DIST="$build/ui-dist" bash -c 'cd ui && npm run --silent test:browser'
check "desktop end-to-end tests" env SKVO_BINARY="${SKVO_BINARY:-$build/skvo}" scripts/test-desktop.sh

if ((${#failed[@]})); then
  printf '\nFailed checks:\n' >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo
echo "All checks passed."
