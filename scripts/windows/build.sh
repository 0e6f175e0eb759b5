#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make windows: cross-builds the program and its three tools for 64-bit Windows against the
# libraries of build-deps.sh (built first when the cache lacks them), then collects the folder a
# Windows user runs from, its zip and the installer, all in dist/.
#   build.sh [BUILD_DIR]   (default build-windows)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
# Absolute, as the installer step reads the icon from another folder.
build=$(realpath -m "${1:-$top/build-windows}")
"$here/build-deps.sh"
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"

configure_args=(
  -G Ninja -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" "-DCMAKE_PREFIX_PATH=$WIN_QT;$WIN_LIBS"
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DORBISCOPE_WERROR=ON -DORBISCOPE_WINDOWS_ICON="$build/orbiscope.ico"
)
# A build against other libraries (a rebuilt cache) starts afresh: CMake keeps its first toolchain.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$WIN_TOOLCHAIN" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
mkdir -p "$build"
"$here/make-icon.sh" "$top" "$build/orbiscope.ico"
PKG_CONFIG_LIBDIR=$WIN_LIBS/lib/pkgconfig:/usr/$TRIPLE/lib/pkgconfig cmake "${configure_args[@]}" \
  >"$build/configure.log" || { tail -30 "$build/configure.log"; exit 1; }
cmake --build "$build" --parallel "$JOBS"
"$here/collect.sh" "$build" "$top/dist"
