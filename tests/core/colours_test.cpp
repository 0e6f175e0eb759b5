// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/colours.h"

#include <gtest/gtest.h>

using namespace orbiscope;

// A name known to both X11 and SVG must give the X11 value, and the SVG one counts only where X11
// has none. Case and spaces make no difference, so "DeepSkyBlue" and "deep sky blue" both give
// 0x00bfff.
TEST(Colours, X11NamesFirstThenSvgAndHex) {
    struct Case {
        const char* name;
        QRgb rgb;
    };
    const Case cases[] = {
        {"green", 0x00ff00},  // X11, not SVG's #008000
        {"green2", 0x00ee00},         {"grey40", 0x666666},      {"gray40", 0x666666},
        {"grey", 0xbebebe},           {"salmon", 0xfa8072},      {"mediumpurple1", 0xab82ff},
        {"aquamarine2", 0x76eec6},    {"DeepSkyBlue", 0x00bfff}, {"deep sky blue", 0x00bfff},
        {"grey0", 0x000000},          {"grey100", 0xffffff},     {"hotpink", 0xff69b4},
        {"darkolivegreen", 0x556b2f},  // SVG only
        {"#2F64BF", 0x2f64bf},        {"#bf2f2f", 0xbf2f2f},
    };
    for (const Case& c : cases) {
        const QColor colour_found = colour(c.name);
        // An invalid QColor reads as black, so without this check a failed lookup would pass for
        // "grey0".
        ASSERT_TRUE(colour_found.isValid()) << c.name;
        // rgb() sets the alpha byte to 0xff, which the table leaves out.
        EXPECT_EQ(colour_found.rgb() & 0xffffff, c.rgb) << c.name;
    }
}

// "grey101" lies just past the numbered greys, which end at 100.
TEST(Colours, UnknownNamesAreInvalid) {
    for (const char* name : {"", "nosuchcolour", "grey101", "grey-1", "#12345", "#GGGGGG"}) {
        EXPECT_FALSE(colour(name).isValid()) << name;
    }
}
