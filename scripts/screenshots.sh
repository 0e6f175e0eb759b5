#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the README's pictures into docs/: the main window with every widget shown, connected to
# the receiver simulator for a few seconds, and each chart of View, Charts after a replay, under a
# virtual X server. Each stays under 200 kB.
# Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target screenshot_app kltr-sim
# A fresh home, so the picture shows the default settings and not the user's.
home=$(mktemp -d)
coproc SIM { exec "$build/tools/kltr-sim/kltr-sim" --pty; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true; rm -rf "$home"' EXIT
read -r port <&"${SIM[0]}"
mkdir -p "$root/docs"
HOME=$home xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/screenshot_app" "$port" "$root/docs/main-window.png" 6 200000

# The Charts window after a 10-minute drive, replayed from a simulator recording.
cmake --build "$build" --target charts_screenshot
recording="$home/drive.kltr"
"$build/tools/kltr-sim/kltr-sim" --output "$recording" --seconds 600 --motion drive \
  --protocol kltr 2>/dev/null
HOME=$home xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/charts_screenshot" "$recording" "$root/docs/charts"
