#!/usr/bin/env bash
# Installs what building, running and testing SKVO need: Debian packages
# (only the missing ones, through sudo when not root), and checks Node.js. The
# page's npm packages are installed by the build (scripts/build-ui.sh), the one
# place that runs npm ci. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libsoup-3.0-dev nlohmann-json3-dev libbrotli-dev libicu-dev
  libgtest-dev googletest
  xvfb xauth dbus webkit2gtk-driver chromium poppler-utils
  clang-format clang-tidy
  clang libclang-rt-14-dev  # libFuzzer and the sanitizers of scripts/fuzz.sh
  python3-gi gir1.2-webkit2-4.1   # the WebKitGTK mode of bench/render
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin \
    xdotool openbox  # install checks; key presses and a window manager in desktop tests
  x11-utils        # xprop: the desktop tests read native window titles
  python3-docx     # an independent reader of the exported Word files
  fonts-noto-color-emoji  # the interface's icons are emoji; the package depends on it too
  fonts-wqy-microhei      # the interface's fixed Chinese texts; the package depends on it too
  lintian                 # checks the Debian package
)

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

# The page's tools need a Node.js that every locked package accepts:
# 20.19 or newer on the 20 line, 22.13 or newer, or 24 and later (ui/package.json
# "engines"; scripts/check-node-floor.mjs checks the lock against it). Debian's
# own nodejs package is older, so an older node stops here with the reason.
node_ok=no
command -v node >/dev/null 2>&1 && node_ok=$(node -e 'const [a, b] = process.versions.node.split(".").map(Number);
  console.log((a === 20 && b >= 19) || (a === 22 && b >= 13) || a >= 24 ? "yes" : "no")')
if [[ $node_ok != yes ]]; then
  echo "setup: Node.js 20.19+ (on the 20 line), 22.13+ or 24+ is needed (found: $(node --version 2>/dev/null || echo none))." >&2
  echo "setup: install a current Node.js (for example from nodejs.org or NodeSource) and run again." >&2
  exit 1
fi
