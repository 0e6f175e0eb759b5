# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: a Wine prefix of the build's own (made on first use) in which the cross-built
# programs find their DLLs and Qt plugins in the cache.   . wine-env.sh BUILD_DIR
# No Mono, no Gecko; and no debugger, so a crash ends its program at once.
export WINEPREFIX=$1/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
wine_path() { echo "Z:$1" | tr / '\\'; }
export WINEPATH="$(wine_path "$WIN_QT/bin");$(wine_path "$WIN_LIBS/bin");$(wine_path /usr/lib/gcc/$TRIPLE/12-posix);$(wine_path /usr/$TRIPLE/lib)"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the Wine prefix $WINEPREFIX ..."
  timeout 300 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
