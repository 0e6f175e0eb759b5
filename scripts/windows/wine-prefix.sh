# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: the Wine prefix at $WINEPREFIX made ready for Qt programs. Each step is done once; a
# prefix made before a step existed gets it on its next use.

# A prefix with the fonts a Windows desktop has. Debian's Wine never reads the fonts of
# fonts-wine from its data folder (/usr/share/wine/fonts), so a fresh prefix has no Tahoma, the
# face Wine names for dialogs and menus, and no Courier New, Qt's fixed font on Windows; Qt then
# draws every text in the first family it finds, on a machine with fonts-lyx a TeX symbol font.
# Fonts in the prefix's windows\Fonts are read.
make_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX ..."
    timeout 300 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
  fi
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  [ -e "$fonts/tahoma.ttf" ] && return
  if [ ! -f /usr/share/wine/fonts/tahoma.ttf ] || ! fc-list -q 'DejaVu Sans Mono'; then
    echo "The Wine prefix needs the packages fonts-wine and fonts-dejavu-core." >&2
    return 1
  fi
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*.ttf; do ln -sf "$font" "$fonts/"; done
  # Wine shows a font it has under a name Windows programs ask for: fixed text in DejaVu Sans
  # Mono rather than Wine's Courier, which has only the sizes of a bitmap font.
  timeout 60 /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' \
    /v 'Courier New' /d 'DejaVu Sans Mono' /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
}
