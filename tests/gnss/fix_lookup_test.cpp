// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/fix_lookup.h"

#include <gtest/gtest.h>

namespace orbiscope {
namespace {

// Checks that a fix text depends on sentence and mode together: "D" is "VALID" under RMC but "RTK"
// under VTG, while an unknown sentence or empty mode gives "NO FIX".
TEST(FixLookup, KnownKeysGiveTheirTextsOthersNoFix) {
    EXPECT_EQ(FIXLOOKUP().size(), 21u);
    EXPECT_EQ(fix2desc("GGA", "0"), "NO FIX");
    EXPECT_EQ(fix2desc("RMC", "D"), "VALID");
    EXPECT_EQ(fix2desc("VTG", "D"), "RTK");
    EXPECT_EQ(fix2desc("GNS", "R"), "RTK FIXED");
    EXPECT_EQ(fix2desc("GGA", ""), "NO FIX");
    EXPECT_EQ(fix2desc("XYZ", "A"), "NO FIX");
}

}  // namespace
}  // namespace orbiscope
