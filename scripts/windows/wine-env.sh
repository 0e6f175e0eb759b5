# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: a Wine prefix of the build's own (made on first use) in which the cross-built
# programs find their DLLs and Qt plugins in the cache, and Qt its fonts (wine-prefix.sh).
#   . wine-env.sh BUILD_DIR
# Qt's QT_ variables do not reach a program under Wine: the test programs choose the offscreen
# platform themselves, and the prefix's environment names their fonts.
# No Mono, no Gecko; and no debugger, so a crash ends its program at once.
export WINEPREFIX=$1/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine_path() { echo "Z:$1" | tr / '\\'; }
export WINEPATH="$(wine_path "$WIN_QT/bin");$(wine_path "$WIN_LIBS/bin");$(wine_path /usr/lib/gcc/$TRIPLE/12-posix);$(wine_path /usr/$TRIPLE/lib)"
# shellcheck source=scripts/windows/wine-prefix.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
make_wine_prefix
give_offscreen_fonts
