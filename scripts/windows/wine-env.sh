# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: a Wine prefix of the build's own (made on first use) in which the cross-built
# programs find their DLLs and Qt plugins in the cache, and Qt the fonts of a Windows desktop.
#   . wine-env.sh BUILD_DIR
# No Mono, no Gecko; and no debugger, so a crash ends its program at once.
export WINEPREFIX=$1/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
wine_path() { echo "Z:$1" | tr / '\\'; }
export WINEPATH="$(wine_path "$WIN_QT/bin");$(wine_path "$WIN_LIBS/bin");$(wine_path /usr/lib/gcc/$TRIPLE/12-posix);$(wine_path /usr/$TRIPLE/lib)"
# shellcheck source=scripts/windows/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
make_wine_prefix
