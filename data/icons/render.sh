#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from orvane.svg; run after changing the SVG and
# commit the results (the build uses the checked-in PNGs, so it needs no SVG renderer).
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" orvane.svg -o "orvane-$size.png"
done
