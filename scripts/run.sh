#!/usr/bin/env bash
# Builds SKVO if needed and opens the given documents; without one it starts
# on the home screen (try docs/sample.md for a tour of every construct).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${SKVO_BUILD_DIR:-$root/build}")"
"$root/scripts/setup.sh"
SKVO_BUILD_DIR="$build" "$root/scripts/build.sh"
exec "$build/skvo" "$@"
