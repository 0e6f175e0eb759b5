#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# orbiscope-decode --rinex on simulator recordings at 20 Hz of 10 minutes and of MINUTES (60 by
# default): wall and processor time, throughput, and the peak resident memory (GNU time), which
# must stay the same for both lengths.
# usage: bench/rinex_export.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MINUTES=${MINUTES:-60}
DECODE="$BUILD/tools/orbiscope-decode/orbiscope-decode"
SIM="$BUILD/tools/kltr-sim/kltr-sim"
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing: apt-get install time" >&2; exit 1; }
for program in "$DECODE" "$SIM"; do
    [ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for minutes in 10 "$MINUTES"; do
    recording="$work/kltr-$minutes.bin"
    "$SIM" --output "$recording" --protocol kltr --rate 20 --seconds $((minutes * 60)) 2>/dev/null
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" \
        "$DECODE" --rinex "$work/out-$minutes" "$recording" 2>/dev/null
    read -r wall user system peak < "$work/time"
    bytes=$(wc -c < "$recording")
    awk -v m="$minutes" -v b="$bytes" -v w="$wall" -v u="$user" -v s="$system" -v p="$peak" \
        'BEGIN { printf "%3d min at 20 Hz: %d bytes, %.2f s wall, %.2f s cpu, %.1f MB/s, %.0f epochs/s, peak %d KiB\n",
                 m, b, w, u + s, b / 1e6 / (w > 0 ? w : 0.01), m * 60 * 20 / (w > 0 ? w : 0.01), p }'
done
