#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer of make windows under Wine, in a fresh prefix: a silent install (/S), the
# installed program starts and shows its window (a screenshot under Xvfb is left beside the
# installer), then a silent uninstall removes every file it installed.
#   test-installer.sh SETUP.exe WORK_DIR
set -euo pipefail
# All of it on one screen: a prefix made without a display keeps Wine's null graphics driver,
# and the program started later in it shows no window (its screenshot came out black).
if [ -z "${ORBISCOPE_INSTALLER_SCREEN:-}" ]; then
  exec env ORBISCOPE_INSTALLER_SCREEN=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
setup=$(realpath "$1") work=$2
rm -rf "$work" && mkdir -p "$work"
work=$(realpath "$work")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine=/usr/lib/wine/wine64
# shellcheck source=scripts/windows/wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"
make_wine_prefix
installed="$WINEPREFIX/drive_c/Program Files/Orbiscope"
fail() { echo "installer: $*" >&2; /usr/lib/wine/wineserver -k || true; exit 1; }

timeout 300 $wine "$setup" /S
/usr/lib/wine/wineserver -w
[ -f "$installed/orbiscope.exe" ] && [ -f "$installed/uninstall.exe" ] || fail "nothing installed in $installed"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orbiscope for Keltara/Orbiscope.lnk" ] ||
  fail "no Start-menu entry"
$wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbiscope' /v DisplayVersion 2>/dev/null |
  grep -q DisplayVersion || fail "no entry in Add/Remove Programs"
echo "installer: installed $(find "$installed" -type f | wc -l) files"

# The installed program: its window's title shows once it is up.
shot=${setup%.exe}-under-wine.png
(cd "$installed" && WINEDEBUG=err+all $wine ./orbiscope.exe >"${shot%.png}.log" 2>&1) &
for _ in $(seq 60); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Orbiscope for Keltara"' && break
  sleep 1
done
sleep 3 # its first paint
xwininfo -root -tree >"${shot%.png}-windows.txt"
import -window root "$shot"
/usr/lib/wine/wineserver -k || true
wait
echo "installer: the installed program's window: $shot"

# The uninstaller ends at once, having started a copy of itself that does the work; the wait for
# the Wine server to go idle is the wait for that copy.
timeout 300 $wine "$installed/uninstall.exe" /S || true
/usr/lib/wine/wineserver -w
left=0
[ ! -d "$installed" ] || left=$(find "$installed" -type f | wc -l)
[ "$left" -eq 0 ] || fail "$left files left in $installed"
$wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbiscope' >/dev/null 2>&1 &&
  fail "the Add/Remove Programs entry stayed"
/usr/lib/wine/wineserver -k || true
echo "installer: silent install and uninstall passed"
