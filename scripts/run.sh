#!/usr/bin/env bash
# Builds SKVO if needed and opens the given documents; without one it starts
# on the home screen (try docs/sample.md for a tour of every construct).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/skvo" "$@"
