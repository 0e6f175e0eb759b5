#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG artwork from its SVG sources in src/orbiscope/resources/ with Qt Svg
# (scripts/render_svg.cpp, compiled on the fly). Run after changing an SVG; the PNGs are
# committed, so the build needs no renderer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
g++ -std=c++17 -fPIC "$here/render_svg.cpp" -o "$tool/render_svg" \
  $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Core)
cd "$here/../src/orbiscope/resources"
render() { QT_QPA_PLATFORM=offscreen "$tool/render_svg" "$@"; }
render app.svg app-128.png 128 128
render logo.svg logo.png 400 162
render icon-serial.svg icon-serial.png 32 32
render icon-logread.svg icon-logread.png 32 32
render icon-socket.svg icon-socket.png 32 32
render icon-disconn.svg icon-disconn.png 32 32
render icon-expand.svg icon-expand.png 24 18
render icon-contract.svg icon-contract.png 24 18
for name in usbuart socket file stop clear; do render button-$name.svg button-$name-24.png 24 24; done
for name in refresh expand contract; do render button-$name.svg button-$name-16.png 16 16; done
