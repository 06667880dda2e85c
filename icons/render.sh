#!/usr/bin/env bash
# Renders every icon from icon.svg (needs librsvg2-bin, imagemagick and icnsutils).
# 32x32.rgba is the compiled-in default window icon: raw 8-bit RGBA, rows top to bottom.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w 32 -h 32 icon.svg -o 32x32.png
rsvg-convert -w 128 -h 128 icon.svg -o 128x128.png
rsvg-convert -w 256 -h 256 icon.svg -o 128x128@2x.png
for s in 16 48 512; do rsvg-convert -w $s -h $s icon.svg -o "$tmp/$s.png"; done
convert "$tmp/16.png" 32x32.png "$tmp/48.png" 128x128@2x.png icon.ico
png2icns icon.icns 32x32.png 128x128.png 128x128@2x.png "$tmp/512.png" >/dev/null
convert 32x32.png -depth 8 RGBA:32x32.rgba
