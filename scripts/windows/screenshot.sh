#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's picture of the Windows program: the main window under wine64 on Xvfb, connected
# through COM21 to the Linux kltr-sim --pty, its identity read, a few seconds of live data.
#   screenshot.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]   (default build-windows, build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ -z "${ORBISCOPE_SCREENSHOT_SCREEN:-}" ]; then
  exec env ORBISCOPE_SCREENSHOT_SCREEN=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi
build=$(cd "${1:-$top/build-windows}" && pwd)
linux=$(cd "${2:-$top/build}" && pwd)
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"
# shellcheck source=scripts/windows/wine-env.sh
. "$here/wine-env.sh" "$build"
cmake --build "$build" --target screenshot_app >/dev/null
cmake --build "$linux" --target kltr-sim >/dev/null

link=$WINEPREFIX/dosdevices/com21
coproc SIM { exec "$linux/tools/kltr-sim/kltr-sim" --pty 2>"$build/screenshot-sim.log"; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true; rm -f "$link"; /usr/lib/wine/wineserver -k || true' EXIT
read -r -t 20 device <&"${SIM[0]}"
ln -sfn "$device" "$link"
mkdir -p "$top/docs"
# Wine's messages, and its server's, go to a log of their own.
/usr/lib/wine/wine64 "$build/screenshot_app.exe" COM21 "$(wine_path "$top/docs/windows-under-wine.png")" \
  6 200000 2>"$build/screenshot.log"
