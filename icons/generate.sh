#!/usr/bin/env bash
# Draws every raster icon from icon.svg. The outputs are committed, so building
# needs none of these tools; run this after changing the drawing.
# Needs the Debian packages librsvg2-bin, icoutils and icnsutils.
set -euo pipefail
cd "$(dirname "$0")"

sizes=(16 24 32 48 64 128 256 512)
mkdir -p hicolor
for size in "${sizes[@]}"; do
  rsvg-convert --width "$size" --height "$size" icon.svg --output "hicolor/${size}x${size}.png"
done
cp hicolor/512x512.png icon.png
# Windows keeps sizes up to 48 as bitmaps and larger ones as PNG.
icotool --create --output icon.ico hicolor/{16x16,24x24,32x32,48x48}.png \
  --raw hicolor/256x256.png
png2icns icon.icns hicolor/{16x16,32x32,48x48,128x128,256x256,512x512}.png >/dev/null
