#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from an already built tree and checks it without installing it:
# unpacked into a temporary folder, its files are where a desktop and man expect them, the desktop
# entry and the metainfo validate, every command-line program runs from it, and lintian finds no
# error. Usage: check_package.sh BUILD_DIR PROJECT_VERSION COMMAND_LINE_PROGRAM...
set -euo pipefail
build=$(cd "$1" && pwd)
project_version=$2
shift 2
tools=("$@")
app_id=example.keltara.orbiscope

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# cpack installs from the build tree as it stands; its packaging folder stays out of the tree.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Version)" = "$project_version" ] ||
  fail "package version $(dpkg-deb -f "$deb" Version), project version $project_version"
[ "$(basename "$deb")" = "orbiscope_${project_version}_amd64.deb" ] ||
  fail "file name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6widgets6 qt6-qpa-plugins; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
expected=(
  usr/bin/orbiscope
  usr/share/man/man1/orbiscope.1.gz
  usr/share/applications/$app_id.desktop
  usr/share/metainfo/$app_id.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/orbiscope.svg
  lib/udev/rules.d/60-orbiscope-cp2105.rules
  usr/share/doc/orbiscope/copyright
)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/orbiscope.png")
done
for tool in "${tools[@]}"; do
  expected+=("usr/bin/$tool" "usr/share/man/man1/$tool.1.gz")
done
for file in "${expected[@]}"; do
  [ -s "$root/$file" ] || fail "missing or empty in the package: /$file"
done

for size in 16 48 256; do
  kind=$(file "$root/usr/share/icons/hicolor/${size}x${size}/apps/orbiscope.png")
  [[ $kind == *"PNG image data, $size x $size,"* ]] || fail "icon ${size}x${size}: $kind"
done
grep -q 'ATTR{idVendor}=="10c4", ATTR{idProduct}=="ea70".*GROUP="plugdev".*TAG+="uaccess"' \
  "$root/lib/udev/rules.d/60-orbiscope-cp2105.rules" || fail "udev rule"

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "metainfo"

for tool in "${tools[@]}"; do
  out=$("$root/usr/bin/$tool" --help) || fail "$tool --help exits with $?"
  grep -qi "usage" <<<"$out" || fail "$tool --help prints no usage"
  # The manual page is written from --help: the first option there is in the page (roff's \-).
  option=$(grep -o -- '--[a-z][a-z-]*' <<<"$out" | head -1)
  [ -n "$option" ] || fail "$tool --help lists no option"
  page=$(zcat "$root/usr/share/man/man1/$tool.1.gz")
  grep -qF -- "${option//-/\\-}" <<<"$page" ||
    fail "manual page of $tool lacks $option of its --help"
done

lintian --fail-on error "$deb" || fail "lintian"
echo "package $(basename "$deb") checked"
