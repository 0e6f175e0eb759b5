#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make test-windows: runs the Windows test programs of a cross build under wine64 (offscreen),
# four at a time, then the golden corpus and long simulator recordings through the Windows
# decoder, whose output must equal the Linux decoder's byte for byte. Needs the cross-built
# libraries in the cache (build-deps.sh).
#   test.sh [BUILD_DIR]   (default build-windows)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build-windows}" && pwd)
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"
if [ ! -f "$WIN_QT/complete" ] || [ ! -f "$WIN_LIBS/complete" ]; then
  echo "The cross-built Qt is not in $WIN_CACHE: run make windows first." >&2
  exit 2
fi
start=$(date +%s)
# shellcheck source=scripts/windows/wine-env.sh
. "$here/wine-env.sh" "$build"
logs=$build/wine-tests
rm -rf "$logs" && mkdir -p "$logs"

# Under Wine some cases cannot hold, for reasons of Wine, not of the program; each is named here
# with its reason and runs on Linux as ever.
skipped=(
  # Wine never reports a datagram's "port unreachable" answer (a probe's connected UDP socket sees
  # nothing to read and no error after sending to a closed port); Windows reports it as a reset.
  SocketStream.UdpToAClosedPortIsRefused
  # Windows refuses to delete a folder while a file in it is open.
  DataLogSwitch.DeletingTheLogFolderWhileLoggingStopsTheLogAtTheNextMessage
)
filter=-$(IFS=:; echo "${skipped[*]}")

run_one() { # run_one PROGRAM: its log in $logs, one line of result
  local program=$1 name status=0
  name=$(basename "$program" .exe)
  (cd "$(dirname "$program")" && timeout 600 /usr/lib/wine/wine64 "./$name.exe" \
    "--gtest_filter=$filter" >"$logs/$name.log" 2>&1) || status=$?
  local passed
  passed=$(grep -E '^\[  PASSED  \] [0-9]+' "$logs/$name.log" | grep -oE '[0-9]+' | head -1)
  if [ $status -eq 0 ]; then
    echo "  $name: ${passed:-0} passed"
  else
    echo "  $name: FAILED (status $status): $(grep -E '^\[  FAILED  \] [A-Za-z]' "$logs/$name.log" | sed 's/^\[  FAILED  \] //' | tr '\n' ' ')"
    return 1
  fi
}
export -f run_one
export logs filter
echo "Test programs under Wine (logs in $logs):"
failed=0
find "$build/tests" -maxdepth 1 -name 'test_*.exe' | sort |
  xargs -P 4 -I{} bash -c 'run_one "$@"' _ {} | tee "$logs/summary.txt" || failed=1

# The corpus check runs the decoder by its Linux path; here that path runs the Windows one.
decoder=$build/golden/tools/orbiscope-decode/orbiscope-decode
mkdir -p "$(dirname "$decoder")"
cat >"$decoder" <<DECODER
#!/usr/bin/env bash
exec /usr/lib/wine/wine64 "$build/tools/orbiscope-decode/orbiscope-decode.exe" "\$@"
DECODER
chmod +x "$decoder"
echo "Golden corpus through orbiscope-decode.exe:"
"$top/scripts/regenerate-golden.sh" --check "$build/golden" || failed=1
echo "Long simulator recordings through both decoders:"
"$here/test-long-recordings.sh" "$build" || failed=1
"$here/test-live-serial.sh" "$build" || failed=1
"$here/test-bridge-ports.sh" "$build" || failed=1
/usr/lib/wine/wineserver -k || true
echo "test-windows: $([ $failed -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - start)) s"
exit $failed
