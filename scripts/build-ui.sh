#!/usr/bin/env bash
# Builds the viewer page into the folder given as $2 when the page's sources or
# lock file are newer than the stamp given as $1; otherwise does nothing, so
# repeated builds stay quick. Each build folder keeps its own page, so two
# build folders never overwrite each other's output.
set -euo pipefail
stamp=$1
out=$2
ui="$(cd "$(dirname "$0")/../ui" && pwd)"
cd "$ui"

if [[ ! -d node_modules || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
if [[ -f $stamp && -f $out/index.html && -f $out.licenses.md ]] && [[ -z $(find . \( -path ./node_modules -o -path ./dist \) -prune -o -newer "$stamp" -print -quit) ]]; then
  exit 0
fi
npx tsc -b
npx vite build --outDir "$out" --emptyOutDir
# The bundled packages' licences go into the program's copyright file, not into the page.
mv "$out/.vite/license.md" "$out.licenses.md"
rmdir --ignore-fail-on-non-empty "$out/.vite"
touch "$stamp"
