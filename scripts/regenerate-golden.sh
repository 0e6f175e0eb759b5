#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The golden corpus (tests/fixtures/golden): decodes every recording there and writes what the
# decoder printed beside it as NAME.chk. With --check it writes nothing and compares instead,
# showing each difference; that is the test. Rewrite only when a change is meant to alter the
# output, then read the diff.
# Usage: scripts/regenerate-golden.sh [--check] [BUILD_DIR]
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
decode=$build/tools/orbiscope-decode/orbiscope-decode
corpus=$root/tests/fixtures/golden
[ -x "$decode" ] || { echo "no decoder at $decode: build it first" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The decoder's whole output for one recording; a failing run shows as its exit status.
expected() {
  local status=0
  echo "== messages"
  "$decode" "$1" 2>"$scratch/summary" || status=$?
  echo "== status per epoch"
  "$decode" --status "$1" 2>/dev/null || status=$?
  echo "== summary"
  cat "$scratch/summary"
  [ "$status" -eq 0 ] || echo "== exit status $status"
}

cd "$corpus"
failed=0
count=0
for recording in *; do
  case $recording in *.chk | README.md) continue ;; esac
  count=$((count + 1))
  if [ $check -eq 0 ]; then
    expected "$recording" >"$recording.chk"
  elif [ ! -e "$recording.chk" ]; then
    echo "$recording: no $recording.chk" >&2
    failed=$((failed + 1))
  elif ! expected "$recording" | diff -u "$recording.chk" - >"$scratch/diff"; then
    echo "$recording: the decoder's output differs from $recording.chk:" >&2
    cat "$scratch/diff" >&2
    failed=$((failed + 1))
  fi
done
for chk in *.chk; do
  [ -e "${chk%.chk}" ] || { echo "$chk: its recording is missing" >&2; failed=$((failed + 1)); }
done
[ "$count" -gt 0 ] || { echo "no recordings in $corpus" >&2; exit 1; }
if [ $check -eq 0 ]; then
  echo "wrote the expected output of $count recordings; read: git diff $corpus"
elif [ $failed -gt 0 ]; then
  echo "$failed of $count recordings differ; if the change is meant, run $0 and read the diff" >&2
  exit 1
else
  echo "$count recordings decode as expected"
fi
