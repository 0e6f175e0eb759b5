# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows test scripts that run the cross-built programs beside the Linux build's:
#   . test-env.sh [WINDOWS_BUILD_DIR [LINUX_BUILD_DIR]]   (default build-windows, build)
# sets `here` (this folder), `top` (the tree), `build` and `linux` (absolute where they exist),
# and the Wine environment of the Windows build (wine-env.sh).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build-windows}" && pwd)
linux=${2:-$top/build}
if [ -d "$linux" ]; then linux=$(cd "$linux" && pwd); fi
# shellcheck source=scripts/windows/common.sh
. "$here/common.sh"
# shellcheck source=scripts/windows/wine-env.sh
. "$here/wine-env.sh" "$build"
