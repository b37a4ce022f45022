#!/usr/bin/env bash
# Installs what building, running and testing SKVO need: Debian packages
# (only the missing ones, through sudo when not root) and the page's npm
# packages (npm ci, only when the lock file changed). Safe to run again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  build-essential cmake pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev nlohmann-json3-dev libbrotli-dev libicu-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth dbus webkit2gtk-driver chromium poppler-utils
  clang-format clang-tidy
  python3-gi gir1.2-webkit2-4.1   # the WebKitGTK mode of bench/render
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin \
    xdotool openbox  # install checks; key presses and a window manager in desktop tests
)
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cd "$root/ui"
if [[ ! -d node_modules || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund
fi
