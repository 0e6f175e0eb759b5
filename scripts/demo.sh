#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the app against the receiver simulator on a pseudo-terminal; the simulator stops with the app.
set -euo pipefail
build=${1:-build}
sim=$build/tools/kltr-sim/kltr-sim
if [ ! -x "$sim" ]; then
  echo "The receiver simulator is not built yet; starting the app without it."
  exec "$build/orbiscope"
fi
coproc SIM { exec "$sim" --pty; }
# Bash drops SIM_PID once the simulator has ended (a Ctrl-C reaches it too), so keep a copy.
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
read -r port <&"${SIM[0]}"
echo "Simulated receiver on $port"
ORBISCOPE_USERPORT=$port "$build/orbiscope"
