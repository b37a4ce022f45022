#!/usr/bin/env bash
# Builds SKVO if needed and opens the given documents (docs/sample.md when none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if (($# == 0)); then
  set -- "$root/docs/sample.md"
fi
exec "$root/build/skvo" "$@"
