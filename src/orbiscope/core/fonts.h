// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five text sizes the window's frames draw in, from very small to large.
#include <QFont>

#include "orbiscope/core/globals.h"

namespace orbiscope {

struct Fonts {
    QFont vsm, sm, md, md2, lg;

    // The application's font at each of the five point sizes.
    static Fonts standard() {
        Fonts fonts;
        fonts.vsm.setPointSize(FONT_VSM);
        fonts.sm.setPointSize(FONT_SM);
        fonts.md.setPointSize(FONT_MD);
        fonts.md2.setPointSize(FONT_MD2);
        fonts.lg.setPointSize(FONT_LG);
        return fonts;
    }
};

}  // namespace orbiscope
