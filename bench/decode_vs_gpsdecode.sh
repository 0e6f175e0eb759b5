#!/bin/bash
# orbiscope-decode against gpsd's gpsdecode (Debian gpsd-clients) on the same NMEA input, side
# by side in one run: the best wall-clock time of three rounds for each, output to /dev/null, and
# the ratios. usage: bench/decode_vs_gpsdecode.sh [BUILD_DIR]   (EPOCHS=40000 by default)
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

# Seconds of one run, wall clock.
seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" < "$input" > /dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

names=("gpsdecode" "orbiscope-decode --status" "orbiscope-decode --format Parsed")
commands=("gpsdecode" "$DECODE --status" "$DECODE --format Parsed")
best=(999999 999999 999999)
for round in 1 2 3; do
    for i in 0 1 2; do
        t=$(seconds ${commands[$i]})
        best[$i]=$(awk -v a="$t" -v b="${best[$i]}" 'BEGIN { print (a < b ? a : b) }')
    done
done
for i in 0 1 2; do
    bytes=$(${commands[$i]} < "$input" 2> /dev/null | wc -c)
    printf '%-34s %7.3f s  %11d bytes out' "${names[$i]}" "${best[$i]}" "$bytes"
    if ((i > 0)); then
        printf '  %5.2fx faster than gpsdecode' "$(awk -v a="${best[0]}" -v b="${best[$i]}" 'BEGIN { print a / b }')"
    fi
    echo
done
