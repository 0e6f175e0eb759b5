#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of the app side by side (not part of `make test`): the live benchmark of each runs at
# the same time against its own simulator, PAIRS times, and the script prints each pair's figures
# and the median of new/old. One run alone on this kind of machine varies by a fifth from the
# next, and the machine itself from one day to the other; two runs at once share the machine's
# state, so their ratio tells a change from the noise.
#   bench/live_cpu_pair.sh OLD_BUILD_DIR NEW_BUILD_DIR [STREAM [PAIRS [SECONDS [WARMUP]]]]
#   STREAM: kltr20 (default), nmea20, kltr1 or nmea1; for 1 Hz give a warm-up of 8 s or more, the
#   console fills only after a few epochs. NEW_ARGS (environment) are handed to the new build's
#   run only: the same build twice with NEW_ARGS="--charts 1" prices the Charts window.
set -eu
if [ $# -lt 2 ]; then
    sed -n '8,11p' "$0" >&2
    exit 2
fi
old=$1 new=$2 stream=${3:-kltr20} pairs=${4:-8} seconds=${5:-20} warmup=${6:-5}
for build in "$old" "$new"; do cmake --build "$build" --target bench_live_cpu >/dev/null; done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
figure() { awk '/^orbiscope /{print $3}' "$1"; }
i=0
while [ "$i" -lt "$pairs" ]; do
    i=$((i + 1))
    "$old/bench/bench_live_cpu" --only "$stream" --seconds "$seconds" --warmup "$warmup" \
        >"$out/old" 2>/dev/null &
    # shellcheck disable=SC2086 # NEW_ARGS are words
    "$new/bench/bench_live_cpu" --only "$stream" --seconds "$seconds" --warmup "$warmup" \
        ${NEW_ARGS:-} >"$out/new" 2>/dev/null &
    wait
    echo "$(figure "$out/old") $(figure "$out/new")"
done | awk -v stream="$stream" '
    { old[NR] = $1; new[NR] = $2; ratio[NR] = $2 / $1
      printf "pair %d: old %.2f %%  new %.2f %%  new/old %.2f\n", NR, $1, $2, ratio[NR] }
    function median(a, n,    i, j, t) {
        for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
            t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END { printf "%s: old %.2f %%, new %.2f %% of one core (medians); new/old %.3f (median of %d pairs)\n",
              stream, median(old, NR), median(new, NR), median(ratio, NR), NR }'
