#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CI's Windows step: make windows and make test-windows, when this machine's cache holds the
# cross-built Qt and libraries. Building Qt takes about an hour on CI's two cores, so CI never
# builds it: without the cache it says so and passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"
if [ ! -f "$WIN_QT/complete" ] || [ ! -f "$WIN_LIBS/complete" ]; then
  echo "Windows: NOT TESTED. The cross-built Qt and libraries are not in $WIN_CACHE;"
  echo "  run 'make windows' once on this machine to build them (CI does not build Qt)."
  exit 0
fi
cd "$here/../.."
make windows
make test-windows
