#!/usr/bin/env bash
# Configures and builds everything (the page included) into build/, or into
# the folder named by SKVO_BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${SKVO_BUILD_DIR:-$root/build}")"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)"
