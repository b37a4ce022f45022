#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop reads from
# it: the desktop entry, the AppStream metadata, the icons, and the Markdown
# file types (.mdown is not in every system's MIME database, so it shows that
# the installed package is the one answering).
# Usage: desktop_install_test.sh <build dir>
set -euo pipefail
build="${1:?build directory}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"
share="$prefix/share"

check "program installed" test -x "$prefix/bin/skvo"
check "desktop entry valid" desktop-file-validate "$share/applications/com.skvo.app.desktop"
check "AppStream metadata valid" \
  appstreamcli validate --no-net "$share/metainfo/com.skvo.app.metainfo.xml"
check "desktop entry starts skvo with the files" \
  grep -qx 'Exec=skvo %F' "$share/applications/com.skvo.app.desktop"
for icon in 16x16/apps/com.skvo.app.png 48x48/apps/com.skvo.app.png \
  256x256/apps/com.skvo.app.png scalable/apps/com.skvo.app.svg; do
  check "icon $icon" test -s "$share/icons/hicolor/$icon"
done

# What a GNOME-like desktop sees with only this prefix's data added.
export XDG_DATA_HOME="$work/home-data" XDG_CONFIG_HOME="$work/home-config"
export XDG_DATA_DIRS="$share:/usr/share" XDG_CURRENT_DESKTOP=GNOME
# The entry runs "skvo" from PATH, as from ~/.local/bin, and is hidden without it.
export PATH="$prefix/bin:$PATH"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
update-mime-database "$share/mime"
for name in notes.mdown NOTES.md notes.markdown notes.mkd; do
  printf '# Notes\n' >"$work/$name"
  type="$(xdg-mime query filetype "$work/$name")"
  check "$name is text/markdown (got $type)" test "$type" = text/markdown
done
# The file manager offers the applications registered for the type.
registered="$(gio mime text/markdown 2>&1 || true)"
check "SKVO registered for text/markdown" grep -q 'com.skvo.app.desktop' <<<"$registered"

if ((failures)); then
  echo "$failures install check(s) failed" >&2
  exit 1
fi
echo "install checks passed"
