#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds, once per machine, what the Windows program needs and Debian does not ship for
# mingw-w64: Qt base (Core, Gui, Widgets, PrintSupport, Test), then libzip, nlohmann-json,
# googletest and QCustomPlot, each from Debian's own source package, into a cache outside the tree
# ($ORBISCOPE_WINDOWS_CACHE, default /var/cache/orbiscope-windows):
#   qt-<Qt version>-<hash of qt-recipe.sh>/qt                      Qt
#   qt-<Qt version>-<hash of qt-recipe.sh>/libs-<hash of libs-recipe.sh>   the rest + toolchain
# A changed recipe builds afresh; an unchanged one is reused. Needs root or sudo (apt-get).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

install_tools() {
  local packages=(g++-mingw-w64-x86-64-posix wine64 libz-mingw-w64-dev nsis dpkg-dev cmake
    ninja-build qt6-base-dev qt6-base-dev-tools zip xvfb xauth imagemagick fonts-wine
    fonts-dejavu-core)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  export DEBIAN_FRONTEND=noninteractive
  if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/; then
    # apt-get source needs the source entries of the archive the binaries come from.
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    $sudo apt-get update -q
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

step() { # step LOGDIR NAME COMMAND...: runs it into a log and prints how long it took
  local logs=$1 name=$2 start rc=0
  shift 2
  start=$(date +%s)
  "$@" >"$logs/$name.log" 2>&1 || rc=$?
  printf '  %-18s %5s s  %s\n' "$name" $(($(date +%s) - start)) "$([ $rc -eq 0 ] && echo ok || echo FAILED)" |
    tee -a "$logs/timings.txt"
  if [ $rc -ne 0 ]; then
    tail -30 "$logs/$name.log"
    echo "Failed: $name (whole log: $logs/$name.log)" >&2
    exit $rc
  fi
}

# stage FOLDER TITLE STEP...: builds FOLDER unless it is complete, from a fresh work folder.
stage() {
  local dir=$1 title=$2 start
  shift 2
  [ -f "$dir/complete" ] && return 0
  start=$(date +%s)
  echo "Building $title for Windows into $dir; logs in $dir/logs."
  rm -rf "$dir"
  mkdir -p "$dir/logs"
  WORK=$(mktemp -d "$WIN_CACHE_ROOT/work.XXXXXX")
  mkdir -p "$WORK/src" "$WORK/build"
  local s
  for s in "$@"; do step "$dir/logs" "$s" "$s"; done
  rm -rf "$WORK"
  touch "$dir/complete"
  echo "Built $title in $(($(date +%s) - start)) s."
}

install_tools
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"
. "$here/qt-recipe.sh"
. "$here/libs-recipe.sh"
mkdir -p "$WIN_CACHE_ROOT"
# One build per machine at a time; a second caller waits, then finds the cache complete.
exec 9>"$WIN_CACHE_ROOT/build.lock"
flock 9
export CCACHE_DISABLE=1 # a one-off build; keeps the shared cache for the program
[ -f "$WIN_QT/complete" ] || echo "Qt $QT_VERSION is not in the cache yet: this takes 10-15 min on 8 cores, about an hour on 2."
stage "$WIN_QT" "Qt $QT_VERSION" qt_sources qtbase_configure qtbase_build qtbase_install
stage "$WIN_LIBS" "libzip, nlohmann-json, googletest, QCustomPlot" \
  write_libs_toolchain libs_sources libzip nlohmann_json googletest qcustomplot
