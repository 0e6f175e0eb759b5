# Shared names of the Windows build scripts (sourced, not run).
# SPDX-License-Identifier: GPL-3.0-or-later
TRIPLE=x86_64-w64-mingw32
WIN_CACHE_ROOT=${ORBISCOPE_WINDOWS_CACHE:-/var/cache/orbiscope-windows}
JOBS=${JOBS:-4}
QT_JOBS=${QT_JOBS:-$JOBS}
# The cross-built Qt is the same Debian version as the host's Qt tools, which it uses to build.
QT_DEBIAN_VERSION=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null || true)
QT_VERSION=${QT_DEBIAN_VERSION%%+*}
_windows_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Qt is keyed by its version and the hash of its recipe; the other libraries, built against it,
# by the hash of theirs, in a folder inside Qt's. Comments do not count: a reworded comment is
# no reason for an hour's build.
recipe_hash() { grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$1" | sha256sum | cut -c1-12; }
WIN_CACHE=$WIN_CACHE_ROOT/qt-${QT_VERSION:-unknown}-$(recipe_hash "$_windows_dir/qt-recipe.sh")
WIN_LIBS=$WIN_CACHE/libs-$(recipe_hash "$_windows_dir/libs-recipe.sh")
WIN_QT=$WIN_CACHE/qt
WIN_TOOLCHAIN=$WIN_LIBS/mingw64.cmake

# write_toolchain FILE PREFIX...: a CMake toolchain for mingw-w64 that finds libraries in the
# given prefixes and in Debian's mingw sysroot only.
write_toolchain() {
  local file=$1
  shift
  cat >"$file" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER   $TRIPLE-gcc-posix)
set(CMAKE_CXX_COMPILER $TRIPLE-g++-posix)
set(CMAKE_RC_COMPILER  $TRIPLE-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$TRIPLE $*)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
}

# update_linux_build LINUX_BUILD TARGET...: the Linux build's programs a Windows test runs beside
# the Windows ones, brought up to date where that build exists.
update_linux_build() {
  local linux=$1
  shift
  if [ -f "$linux/build.ninja" ]; then
    cmake --build "$linux" --target "$@" >/dev/null
  fi
}

# require_files LABEL FILE...: ends the script with a failure line under LABEL for the first
# FILE that is not there.
require_files() {
  local label=$1 file
  shift
  for file in "$@"; do
    if [ ! -f "$file" ]; then
      echo "  $label: FAILED: no $file (build it first)"
      exit 1
    fi
  done
}
