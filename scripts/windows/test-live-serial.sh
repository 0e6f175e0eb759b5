#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows programs under wine64 against the receiver simulator on a COM port: kltr-sim --pty
# (the Linux build's) behind $WINEPREFIX/dosdevices/com21, which Wine's serial code opens as
# \\.\COM21, so the Win32 serial code is what reads and writes.
# 1. The App (test_window.exe's AppOnALivePort case) connects, shows a fix, reads the identity
#    and sets the receiver to KLTR at 10 Hz.
# 2. orbiscope-flash.exe --tech-port COM21 --manual-boot against kltr-sim --bootloader. Wine 8
#    cannot put the boot loader's 145500 bit/s on a pty: it answers SetCommState with success and
#    leaves the terminal at 38400, which the line reads back, so the flasher must stop there with
#    "could not set 145500 bit/s on COM21: the port reports 38400 bit/s" and send the simulator
#    nothing. Where the rate is taken (another Wine), the flash must go through: the images the
#    simulator received equal the package's and the identity read after it names its version.
#    The package lies under a Cyrillic name, which reaches the program only through the wide
#    command line (main()'s arguments are in the ANSI code page); --check reads it first.
#   test-live-serial.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]   (default build-windows, build)
set -euo pipefail
# shellcheck source=scripts/windows/test-env.sh
. "$(dirname "$0")/test-env.sh" "$@"

sim=$linux/tools/kltr-sim/kltr-sim
update_linux_build "$linux" kltr-sim
require_files "live serial" "$sim"

logs=$build/wine-tests
mkdir -p "$logs"
port=COM21
link=$WINEPREFIX/dosdevices/${port,,}
work=$(mktemp -d)
sim_pid=
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  sim_pid=
  rm -f "$link"
}
# The prefix's Wine server goes too, so nothing of this run outlives it.
trap 'stop_sim; rm -rf "$work"; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

# start_sim NAME OPTION...: kltr-sim on a pty mapped to $port; its first line names the terminal.
start_sim() {
  local name=$1
  shift
  rm -f "$work/sim.out" && mkfifo "$work/sim.out"
  "$sim" "$@" >"$work/sim.out" 2>"$logs/$name-sim.err" &
  sim_pid=$!
  local device fd
  exec {fd}<"$work/sim.out"
  if ! read -r -t 20 device <&"$fd"; then
    echo "  $name: FAILED: kltr-sim $* named no terminal: $(cat "$logs/$name-sim.err")"
    return 1
  fi
  # The rest of its output is kept, so that no write of the simulator's finds the pipe closed.
  cat <&"$fd" >"$logs/$name-sim.out" &
  exec {fd}<&-
  ln -sfn "$device" "$link"
  echo "  $name: kltr-sim $* on $device as $port"
}

failed=0
echo "Live serial port under Wine ($port, logs in $logs):"
start_sim live-app --pty
status=0
(cd "$build/tests" && ORBISCOPE_LIVE_PORT=$port timeout 300 /usr/lib/wine/wine64 ./test_window.exe \
  --gtest_filter='AppOnALivePort.*' >"$logs/live-app.log" 2>&1) || status=$?
stop_sim
# A skipped case passes too: it must have run.
if [ $status -eq 0 ] && grep -qE '^\[  PASSED  \] 1 test' "$logs/live-app.log" &&
  ! grep -q '^\[  SKIPPED' "$logs/live-app.log"; then
  echo "  live-app: passed"
else
  echo "  live-app: FAILED (status $status; $logs/live-app.log):"
  grep -E 'Failure|Expected|Which is|Value of|SKIPPED|FAILED' "$logs/live-app.log" | head -20 | sed 's/^/    /'
  failed=1
fi

# A package of patterned images, each different, as the flash tool expects its members.
mkdir -p "$work/Прошивка"
package=$work/Прошивка/пакет.zip
saved=$work/saved && mkdir -p "$saved"
version=2.0.1-7
python3 - "$package" "$version" <<'PACKAGE'
import sys, zipfile
sizes = {"bootloader.bin": 40000, "arm.bin": 32772, "rxcore.bin": 4, "flash_tool.bin": 1600}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
    for seed, (name, size) in enumerate(sizes.items(), 1):
        package.writestr(name, bytes((i * 7 + seed) & 0xFF for i in range(size)))
    package.writestr("version.info", sys.argv[2] + "\n")
PACKAGE
flash=$build/tools/orbiscope-flash/orbiscope-flash.exe
status=0
(cd "$work" && timeout 300 /usr/lib/wine/wine64 "$flash" --check "$(wine_path "$package")" \
  >"$logs/check.log" 2>"$logs/check.err") || status=$?
if [ $status -eq 0 ] && [ "$(tr -d '\r' <"$logs/check.log")" = "$version" ]; then
  echo "  check: passed (the package under a Cyrillic name read and verified: $version)"
else
  echo "  check: FAILED (status $status; $logs/check.log):"
  cat "$logs/check.log" "$logs/check.err" | head -5 | sed 's/^/    /'
  failed=1
fi
start_sim flash --bootloader --save-images "$saved"
status=0
(cd "$work" && timeout 300 /usr/lib/wine/wine64 "$flash" --tech-port "$port" \
  --manual-boot "$(wine_path "$package")" >"$logs/flash.log" 2>"$logs/flash-wine.log") || status=$?
stop_sim
loader_rate=$(sed -n 's/.*PRIMARY_BOOTLOADER_BAUDRATE = \([0-9]*\);.*/\1/p' \
  "$top/src/orbiscope/firmware/flash_constants.h")
refusal="could not set ${loader_rate:-?} bit/s on $port: the port reports "
if grep -qF "$refusal" "$logs/flash.log"; then
  # The line read the rate back and stopped before the loader was spoken to.
  if [ $status -ne 0 ] && [ -z "$(ls -A "$saved")" ]; then
    echo "  flash: passed (stopped with \"$(grep -o 'could not set .*' "$logs/flash.log" | head -1)\";" \
      "nothing sent)"
  else
    echo "  flash: FAILED (the rate was refused, yet status $status and $(ls "$saved" | wc -l) images saved)"
    failed=1
  fi
else
  mkdir -p "$work/members" && (cd "$work/members" && python3 -m zipfile -e "$package" .)
  same=1
  for image in bootloader.bin arm.bin rxcore.bin; do
    cmp -s "$work/members/$image" "$saved/$image" || same=0
  done
  # After the flash the receiver's identity, read through the port, names the package's version.
  if [ $status -eq 0 ] && [ $same -eq 1 ] &&
    grep -qF "Версия встроенного ПО: $version" "$logs/flash.log"; then
    echo "  flash: passed (every image received as packed; the identity then names $version)"
  else
    echo "  flash: FAILED (status $status, images $([ $same -eq 1 ] && echo equal || echo differ);" \
      "$logs/flash.log):"
    tail -15 "$logs/flash.log" | sed 's/^/    /'
    failed=1
  fi
fi
exit $failed
