#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# orbiscope-decode against gpsd's gpsdecode (Debian gpsd-clients) on the same NMEA input, side
# by side in one run: for each, the best of three rounds in wall-clock time and in processor time
# (user + system, steadier on a busy machine), output to /dev/null, and the ratios.
# usage: bench/decode_vs_gpsdecode.sh [BUILD_DIR]   (EPOCHS=40000 by default: 560,000 sentences)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
EPOCHS=${EPOCHS:-40000}
DECODE="$BUILD/tools/orbiscope-decode/orbiscope-decode"
SIM="$BUILD/tools/kltr-sim/kltr-sim"
if ! command -v gpsdecode > /dev/null; then
    echo "gpsdecode is missing: apt-get install gpsd-clients" >&2
    exit 1
fi
for program in "$DECODE" "$SIM"; do
    [ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input="$work/input.nmea"
python3 bench/make_nmea_input.py "$SIM" tests "$input" "$EPOCHS"
echo "input: $(wc -c < "$input") bytes, $(wc -l < "$input") lines"

# "wall cpu" seconds of one run.
seconds() {
    local TIMEFORMAT="%R %U %S" times
    times=$({ time "$@" < "$input" > /dev/null 2>&1; } 2>&1)
    awk '{ printf "%.3f %.3f", $1, $2 + $3 }' <<< "$times"
}

names=("gpsdecode" "orbiscope-decode --status" "orbiscope-decode --format Parsed")
commands=("gpsdecode" "$DECODE --status" "$DECODE --format Parsed")
wall=(999999 999999 999999)
cpu=(999999 999999 999999)
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
for round in 1 2 3; do
    for i in 0 1 2; do
        read -r w c <<< "$(seconds ${commands[$i]})"
        wall[$i]=$(smaller "$w" "${wall[$i]}")
        cpu[$i]=$(smaller "$c" "${cpu[$i]}")
    done
done
printf '%-34s %9s %9s %13s %14s\n' "" "wall s" "cpu s" "bytes out" "cpu ratio"
for i in 0 1 2; do
    bytes=$(${commands[$i]} < "$input" 2> /dev/null | wc -c)
    ratio=$(awk -v a="${cpu[0]}" -v b="${cpu[$i]}" 'BEGIN { printf "%.2fx", a / b }')
    wall_ratio=$(awk -v a="${wall[0]}" -v b="${wall[$i]}" 'BEGIN { printf "%.2fx", a / b }')
    printf '%-34s %9.3f %9.3f %13d %14s' "${names[$i]}" "${wall[$i]}" "${cpu[$i]}" "$bytes" "$ratio"
    ((i > 0)) && printf '  (wall %s)' "$wall_ratio"
    echo
done
