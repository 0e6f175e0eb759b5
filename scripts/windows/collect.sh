#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Collects the folder a Windows user runs from: the four programs, every DLL they need (found by
# following their imports through the cross-built libraries and the mingw runtime), Qt's
# platform, style and image plugins, the licence and where the bridge vendor's DLL goes. Fails
# when a DLL some file imports is neither in the folder nor one of Windows' own (judged by Wine's
# list of them). Then zips it and builds the installer with NSIS.
#   collect.sh BUILD_DIR DIST_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"
build=$1 dist=$2
top=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=orbiscope-$version-windows-x64
folder=$dist/$name
search=("$WIN_QT/bin" "$WIN_LIBS/bin" /usr/lib/gcc/$TRIPLE/12-posix /usr/$TRIPLE/lib)
windows_own=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

rm -rf "$folder" "$dist/$name.zip"
mkdir -p "$folder"/{platforms,styles,imageformats}
for program in orbiscope tools/kltr-sim/kltr-sim tools/orbiscope-decode/orbiscope-decode \
  tools/orbiscope-flash/orbiscope-flash; do
  $TRIPLE-strip -o "$folder/$(basename "$program").exe" "$build/$program.exe"
done
# Windows draws with qwindows; qoffscreen runs the programs without a screen, as the tests do.
cp "$WIN_QT"/plugins/platforms/{qwindows,qoffscreen}.dll "$folder/platforms/"
cp "$WIN_QT"/plugins/styles/qwindowsvistastyle.dll "$folder/styles/"
cp "$WIN_QT"/plugins/imageformats/qico.dll "$folder/imageformats/"
# CR LF, as Notepad and the installer's licence page read it.
sed 's/$/\r/' "$top/LICENSE" >"$folder/LICENSE.txt"
cp "$top/packaging/windows/CP210xRuntime.txt" "$folder/"

imports() { $TRIPLE-objdump -p "$1" | awk '/DLL Name:/ {print $3}'; }
# The api-ms-win-* names are Windows' API sets, which its loader maps to its own DLLs.
is_windows_own() {
  case ${1,,} in api-ms-win-* | ext-ms-win-*) return 0 ;; esac
  [ -n "$(find "$windows_own" -maxdepth 1 -iname "$1" -print -quit)" ]
}

# Follows imports until every DLL needed is in the folder.
missing=()
changed=1
while [ $changed -eq 1 ]; do
  changed=0
  while read -r dll; do
    [ -e "$folder/$dll" ] && continue
    found=""
    for dir in "${search[@]}"; do
      [ -e "$dir/$dll" ] && found=$dir/$dll && break
    done
    if [ -n "$found" ]; then
      cp "$found" "$folder/" && changed=1
    elif ! is_windows_own "$dll"; then
      missing+=("$dll")
    fi
  done < <(find "$folder" -iname '*.exe' -o -iname '*.dll' | while read -r f; do imports "$f"; done | sort -u)
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Not in $folder and not Windows' own: $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')" >&2
  exit 1
fi
find "$folder" -name '*.dll' -exec $TRIPLE-strip --strip-unneeded {} +
(cd "$dist" && zip -qr "$name.zip" "$name")
echo "$folder: $(du -sh "$folder" | cut -f1), $(find "$folder" -type f | wc -l) files; $dist/$name.zip"

# The uninstaller removes what the installer put there, file by file.
files=$build/installer-files.nsh
(cd "$folder" && find . -type f | sed 's|^\./||; s|/|\\|g' | sort | sed 's|.*|  Delete "$INSTDIR\\&"|') >"$files"
setup=$dist/orbiscope-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DICON="$build/orbiscope.ico" \
  -DOUTFILE="$setup" -DFILELIST="$files" "$top/packaging/windows/orbiscope.nsi"
echo "$setup: $(du -h "$setup" | cut -f1)"
