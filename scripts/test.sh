#!/usr/bin/env bash
# Runs every check and test: formatting and lint, C++ unit tests, page unit
# tests, page tests in Chromium, and desktop end-to-end tests of the real
# program under Xvfb. Installs and builds what is missing first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

step() { printf '\n=== %s\n' "$*"; }

step "setup"
scripts/setup.sh

step "format check (C++)"
mapfile -t cxx < <(find src tools tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${cxx[@]}"

step "build"
scripts/build.sh

step "C++ tests"
ctest --test-dir build --output-on-failure -j2

step "page lint and format check"
(cd ui && npm run --silent lint)

step "page unit tests"
(cd ui && npm test --silent)

step "page tests in Chromium"
(cd ui && npm run --silent test:browser)

step "desktop end-to-end tests"
scripts/test-desktop.sh
