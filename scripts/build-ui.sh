#!/usr/bin/env bash
# Rebuilds ui/dist when the page's sources or lock file are newer than the
# stamp given as $1; otherwise does nothing, so repeated builds stay quick.
set -euo pipefail
stamp=$1
ui="$(cd "$(dirname "$0")/../ui" && pwd)"
cd "$ui"

if [[ ! -d node_modules || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
if [[ -f $stamp && -f dist/index.html ]] && [[ -z $(find . \( -path ./node_modules -o -path ./dist \) -prune -o -newer "$stamp" -print -quit) ]]; then
  exit 0
fi
npm run build
touch "$stamp"
