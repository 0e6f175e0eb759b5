#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Long recordings of the Linux kltr-sim (NMEA, KLTR, and the two one after the other, each with
# faults) decoded by the Linux and the Windows orbiscope-decode in every output form: standard
# output, standard error, the files written and the exit status must be the same byte for byte.
#   test-long-recordings.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]   (default build-windows, build)
set -euo pipefail
# shellcheck source=scripts/windows/test-env.sh
. "$(dirname "$0")/test-env.sh" "$@"

update_linux_build "$linux" kltr-sim orbiscope-decode
sim=$linux/tools/kltr-sim/kltr-sim
linux_decode=$linux/tools/orbiscope-decode/orbiscope-decode
windows_decode=$build/tools/orbiscope-decode/orbiscope-decode.exe
require_files "long recordings" "$sim" "$linux_decode" "$windows_decode"

work=$(mktemp -d "$build/long-recordings.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$sim" --output nmea.bin --protocol nmea --motion drive --epochs 3000 --seed 11 \
  --faults nmea-checksum=0.02,garbage=0.01,cut=0.01,silence=0.002 2>/dev/null
"$sim" --output kltr.bin --protocol kltr --motion walk --rate 10 --epochs 3000 --seed 12 \
  --ionosphere --faults kltr-checksum=0.02,garbage=0.01,cut=0.01 2>/dev/null
"$sim" --output mixed-nmea.bin --protocol nmea --epochs 1500 --seed 13 \
  --faults garbage=0.02,cut=0.02 2>/dev/null
"$sim" --output mixed-kltr.bin --protocol kltr --motion drive --epochs 1500 --seed 13 \
  --start 2026-01-01T12:25:00 --faults kltr-checksum=0.01,garbage=0.02,cut=0.02 2>/dev/null
cat mixed-nmea.bin mixed-kltr.bin >mixed.bin

# NAME|OPTIONS, the options separated by semicolons.
forms=(
  "parsed|"
  "binary|--format=Binary"
  "hex-string|--format=Hex String"
  "hex-tabular|--format=Hex Tabular"
  "parsed-hex|--format=Parsed + Hex Tabular"
  "status|--status"
  "status-message|--status=message;--hide-unused"
  "gpx|--gpx=track.gpx"
  "rinex|--rinex=obs"
  # Standard input, which Windows opens in text mode unless the program says otherwise.
  "stdin|-"
)

declare -A options_of
for form in "${forms[@]}"; do options_of[${form%%|*}]=${form#*|}; done

# decode SYSTEM FORM RECORDING: the run's stdout, stderr, status and files in SYSTEM/FORM-RECORDING.
decode() {
  local system=$1 form=$2 recording=$3
  local out=$work/$system/$form-${recording%.bin} status=0
  local -a options input=("../../$recording")
  IFS=';' read -r -a options <<<"${options_of[$form]}"
  [ "$form" = stdin ] && input=()
  mkdir -p "$out"
  local -a run=("$linux_decode")
  [ "$system" = linux ] || run=(/usr/lib/wine/wine64 "$windows_decode")
  # Each run in a folder of its own, so the files it writes are its alone; the recording is
  # named relative to it, the same on both systems.
  (cd "$out" && "${run[@]}" "${options[@]}" "${input[@]}" <"$work/$recording" >stdout 2>stderr) ||
    status=$?
  echo "$status" >"$out/status"
  [ "$system" = windows ] || [ "$status" -eq 0 ] || {
    echo "  long recordings: FAILED: the Linux decoder ended with status $status on $recording" \
      "(${options[*]}): $(head -3 "$out/stderr")"
    exit 1
  }
}

# compare FORM RECORDING: both systems' runs, then their outputs, which go once compared (the
# text forms of the long recordings take some hundred megabytes).
compare() {
  local run=$1-${2%.bin}
  decode linux "$1" "$2"
  decode windows "$1" "$2"
  if ! diff -r "linux/$run" "windows/$run" >differences; then
    echo "  long recordings: FAILED: the Windows decoder's output differs from the Linux one's:"
    head -20 differences | cut -c1-200
    exit 1
  fi
  # What each form must have written, so that two runs that both wrote nothing do not pass.
  local written=linux/$run/stdout
  [ "$1" = gpx ] && written=linux/$run/track.gpx
  [ "$1" = rinex ] && written=linux/$run/obs.obs
  if [ ! -s "$written" ] && [ "$run" != rinex-nmea ]; then
    echo "  long recordings: FAILED: $written is empty: the recording decoded to nothing"
    exit 1
  fi
  rm -rf "linux/$run" "windows/$run"
}

count=0
for recording in nmea.bin kltr.bin mixed.bin; do
  for form in "${forms[@]}"; do
    compare "${form%%|*}" "$recording"
    count=$((count + 1))
  done
done
echo "  long recordings: $count decodings of 3 recordings of $(du -ch nmea.bin kltr.bin mixed.bin |
  tail -1 | cut -f1) the same on both systems"
