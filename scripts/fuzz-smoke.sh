#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzzer of a fuzz build for a while from its seed corpus in fuzz/corpus/, two at a
# time. Inputs the run finds are kept in a scratch copy, never in the repo. A crash, a sanitizer
# report, a leak, a hang or running out of memory fails the script; the input that did it is
# kept in BUILD_DIR/fuzz-findings/ and named in the output.
# Usage: scripts/fuzz-smoke.sh [BUILD_DIR [SECONDS]]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-fuzz}" && pwd)
seconds=${2:-60}
findings=$build/fuzz-findings
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"

fuzzers=("$build"/fuzz/fuzz_*)
[ -x "${fuzzers[0]}" ] || { echo "no fuzzers in $build/fuzz: run make fuzz first" >&2; exit 2; }

run_one() {
  local fuzzer=$1 name
  name=$(basename "$fuzzer")
  name=${name#fuzz_}
  local corpora=("$scratch/$name")
  mkdir -p "$scratch/$name"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    corpora+=("$root/fuzz/corpus/$name")
  else
    echo "$name: no seed corpus in fuzz/corpus/$name" >&2
  fi
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "${corpora[@]}" >"$scratch/$name.log" 2>&1; then
    echo "$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log") runs," \
      "no finding"
  else
    echo "$name: FAILED" >&2
    tail -n 60 "$scratch/$name.log" >&2
    return 1
  fi
}

failed=0
running=0
for fuzzer in "${fuzzers[@]}"; do
  if [ $running -ge 2 ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$fuzzer" &
  running=$((running + 1))
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
