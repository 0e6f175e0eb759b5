// SPDX-License-Identifier: GPL-3.0-or-later
// The scatter view's spread in metres, against the lengths of a degree on the WGS-84 ellipsoid
// as geodesy tables give them.
#include "orbiscope/displays/scatter_spread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbiscope {
namespace {

// Metres per degree of latitude and of longitude, from the tables.
constexpr double LAT_DEGREE_AT_EQUATOR = 110574.3;
constexpr double LON_DEGREE_AT_EQUATOR = 111319.5;
constexpr double LON_DEGREE_AT_60 = 55800.0;

TEST(ScatterSpread, MetresNorthAndEastAboutTheAverage) {
    const double d = 1e-5;  // degrees
    const double north = d * LAT_DEGREE_AT_EQUATOR;
    const double east = d * LON_DEGREE_AT_EQUATOR;
    const double sample = std::sqrt(2.0 / 3.0);  // two of four offsets, divided by n - 1
    struct Case {
        const char* name;
        std::vector<Point> points;
        Spread expected;
    };
    const Case cases[] = {
        {"a cross about 0/0: the median of four is the mean of the middle two",
         {{d, 0}, {-d, 0}, {0, d}, {0, -d}},
         {north * sample, east * sample, (north + east) / 2,
          2 * std::hypot(north * sample, east * sample)}},
        {"three along the 60th parallel: a degree of longitude is half as long",
         {{60, 10 - 2 * d}, {60, 10}, {60, 10 + 2 * d}},
         {0, 2 * d * LON_DEGREE_AT_60, 2 * d * LON_DEGREE_AT_60, 4 * d * LON_DEGREE_AT_60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spread = spread_in_metres(c.points);
        ASSERT_TRUE(spread);
        const double tolerance = 1e-5 * c.expected.drms2;  // the tables' precision
        EXPECT_NEAR(spread->sd_north, c.expected.sd_north, tolerance);
        EXPECT_NEAR(spread->sd_east, c.expected.sd_east, tolerance);
        EXPECT_NEAR(spread->cep50, c.expected.cep50, tolerance);
        EXPECT_NEAR(spread->drms2, c.expected.drms2, tolerance);
    }
}

TEST(ScatterSpread, NoneBeforeTwoPositions) {
    EXPECT_FALSE(spread_in_metres({}));
    EXPECT_FALSE(spread_in_metres({{55.75, 37.61}}));
}

}  // namespace
}  // namespace orbiscope
