# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: the Wine prefix at $WINEPREFIX made ready for Qt programs. Each step is done once; a
# prefix made before a step existed gets it on its next use.

# A prefix with the fonts a Windows desktop has. Debian's Wine never reads the fonts of
# fonts-wine from its data folder (/usr/share/wine/fonts), so a fresh prefix has no Tahoma, the
# face Wine names for dialogs and menus, and no Courier New, Qt's fixed font on Windows; Qt then
# draws every text in the first family it finds, on a machine with fonts-lyx a TeX symbol font.
# Wine's fonts (Marlett, Symbol, MS Sans Serif, ...) go into the prefix's windows\Fonts, which it
# reads, but not its Tahoma, which draws no hyphen at 13 px ("3.2.1 14" for "3.2.1-14"): Wine
# shows DejaVu Sans under that name, and DejaVu Sans Mono as Courier New (Wine's Courier has
# only the sizes of a bitmap font).
make_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX ..."
    timeout 300 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
  fi
  local fonts=$WINEPREFIX/drive_c/windows/Fonts done=$WINEPREFIX/fonts-set-up font
  [ -f "$done" ] && return
  if [ ! -f /usr/share/wine/fonts/marlett.ttf ] || ! fc-list -q 'DejaVu Sans Mono'; then
    echo "The Wine prefix needs the packages fonts-wine and fonts-dejavu-core." >&2
    return 1
  fi
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*.ttf; do
    case $font in */tahoma*) ;; *) ln -sf "$font" "$fonts/" ;; esac
  done
  rm -f "$fonts"/tahoma*.ttf # linked by the first form of this step
  local shown
  for shown in 'Tahoma=DejaVu Sans' 'Courier New=DejaVu Sans Mono'; do
    timeout 60 /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' \
      /v "${shown%%=*}" /d "${shown#*=}" /f >/dev/null 2>&1
  done
  /usr/lib/wine/wineserver -w
  touch "$done"
}

# Fonts for Qt's offscreen platform, on which the test programs run. On Windows it reads no
# system font, only the folder QT_QPA_FONTDIR names (else every font is "Sans Serif" at -1 px).
# Wine hands no QT_ variable of the shell to a Windows program, so the prefix's own environment
# names the folder. In it: the faces fontconfig gives the Linux tests, so the metrics agree.
give_offscreen_fonts() {
  local fonts=$WINEPREFIX/drive_c/offscreen-fonts dejavu=/usr/share/fonts/truetype/dejavu
  [ -d "$fonts" ] && return
  mkdir -p "$fonts.new"
  ln -sf "$dejavu"/DejaVuSans{,-Bold,Mono,Mono-Bold}.ttf "$fonts.new/"
  timeout 60 /usr/lib/wine/wine64 reg add 'HKCU\Environment' \
    /v QT_QPA_FONTDIR /d 'C:\offscreen-fonts' /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  mv "$fonts.new" "$fonts"
}
