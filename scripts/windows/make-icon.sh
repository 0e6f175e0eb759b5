#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows icon: app.svg rendered on this host at the sizes Windows picks from (Qt Svg, as
# render-icons.sh does), joined into one .ico.   make-icon.sh TOP OUT.ico
set -euo pipefail
top=$1 out=$2
[ "$out" -nt "$top/src/orbiscope/resources/app.svg" ] && exit 0
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++17 -fPIC "$top/scripts/render_svg.cpp" -o "$tool/render_svg" \
  $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Core)
pngs=()
for size in 16 24 32 48 64 128 256; do
  QT_QPA_PLATFORM=offscreen "$tool/render_svg" "$top/src/orbiscope/resources/app.svg" \
    "$tool/$size.png" "$size" "$size"
  pngs+=("$tool/$size.png")
done
convert "${pngs[@]}" "$out"
