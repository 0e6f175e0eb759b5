#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows port list under wine64 with a CP2105 in the prefix: its two ports as the device
# manager lists them (USB\VID_10C4&PID_EA70&MI_00 and MI_01 in the Ports class, in the serial-port
# map as COM51 and COM52), each a file whose first line is the interface name that the stand-in
# CP210xRuntime.dll (tests/windows, built by the Linux build) reports for it. test_firmware.exe's
# WindowsPortList case runs from a folder of its own beside that DLL, as the program finds the
# vendor's one beside itself, and must list both ports with their names.
#   test-bridge-ports.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]   (default build-windows, build)
set -euo pipefail
# shellcheck source=scripts/windows/test-env.sh
. "$(dirname "$0")/test-env.sh" "$@"

dll=$linux/tests/windows/CP210xRuntime.dll
update_linux_build "$linux" windows_bridge_test
require_files "bridge ports" "$dll"

logs=$build/wine-tests
mkdir -p "$logs"
work=$(mktemp -d)
wine=/usr/lib/wine/wine64
reg() { timeout 60 "$wine" reg "$@" >/dev/null 2>&1; }
# interface number, COM port, role in the device's description, name the runtime reports
ports=("0 COM52 Enhanced UART_1" "1 COM51 Standard UART_0")
device_key() { echo "HKLM\\System\\CurrentControlSet\\Enum\\USB\\VID_10C4&PID_EA70&MI_0$1"; }
clean_up() {
  for entry in "${ports[@]}"; do
    read -r number port _ <<<"$entry"
    reg delete "$(device_key "$number")" /f || true
    reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "\\Device\\Serial${port#COM}" /f || true
    rm -f "$WINEPREFIX/dosdevices/${port,,}"
  done
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap clean_up EXIT

expected=
for entry in "${ports[@]}"; do
  read -r number port role name <<<"$entry"
  name=${name//_/ }
  key="$(device_key "$number")\\7&1a2b3c4d&0&000$number"
  reg add "$key" /v ClassGUID /d '{4d36e978-e325-11ce-bfc1-08002be10318}' /f
  reg add "$key" /v DeviceDesc /d "Silicon Labs Dual CP2105 USB to UART Bridge: $role COM Port" /f
  reg add "$key" /v HardwareID /t REG_MULTI_SZ /d "USB\\VID_10C4&PID_EA70&MI_0$number" /f
  reg add "$key\\Device Parameters" /v PortName /d "$port" /f
  # The serial-port map is made anew at each start of the prefix's Wine server.
  reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "\\Device\\Serial${port#COM}" /d "$port" /f
  printf '%s\n' "$name" >"$work/${port,,}"
  ln -sfn "$work/${port,,}" "$WINEPREFIX/dosdevices/${port,,}"
  expected=${expected:+$expected;}$port=$name
done
cp "$build/tests/test_firmware.exe" "$dll" "$work/"
status=0
(cd "$work" && ORBISCOPE_BRIDGE_PORTS=$expected timeout 300 "$wine" ./test_firmware.exe \
  --gtest_filter='WindowsPortList.*' >"$logs/bridge-ports.log" 2>&1) || status=$?
if [ $status -eq 0 ] && grep -qE '^\[  PASSED  \] 1 test' "$logs/bridge-ports.log" &&
  ! grep -q '^\[  SKIPPED' "$logs/bridge-ports.log"; then
  echo "  bridge ports: passed ($expected, read through the runtime beside the program)"
else
  echo "  bridge ports: FAILED (status $status; $logs/bridge-ports.log):"
  grep -E 'Failure|Expected|Which is|Value of|SKIPPED|FAILED|is not in' "$logs/bridge-ports.log" |
    head -20 | sed 's/^/    /'
  exit 1
fi
