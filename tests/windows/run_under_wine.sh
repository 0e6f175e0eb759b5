#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows bridge test program under Wine, in a Wine prefix of its own inside the build
# folder, with COM51..COM54 mapped to files that stand for the bridge's ports.
# Usage: run_under_wine.sh WINE64 WINESERVER FOLDER (FOLDER holds the .exe and the fake DLL)
set -euo pipefail
wine=$1
wineserver=$2
dir=$3

export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# This prefix's server and programs end with the test, however it ends.
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 240 "$wine" wineboot --init >/dev/null 2>&1
  timeout 60 "$wineserver" -w
fi

ports="$dir/ports"
rm -rf "$ports"
mkdir -p "$ports"
map_port() {  # map_port NUMBER "interface name"
  printf '%s\n' "$2" >"$ports/com$1"
  ln -sfn "$ports/com$1" "$WINEPREFIX/dosdevices/com$1"
}
map_port 51 "Enhanced Com Port"
map_port 52 "Standard Com Port"
map_port 53 "UART 1"
map_port 54 "UART 0"
rm -f "$WINEPREFIX/dosdevices/com59"  # a port that is not there

cd "$dir"
timeout 120 "$wine" ./cp210x_windows_test.exe
