// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orbiscope;

// Pins down how a latitude and longitude in decimal degrees become text, with minutes or with
// minutes and seconds. Tables of inputs go through latlon2dmm() and latlon2dms(), and the strings
// must match exactly; the sign of the input picks the hemisphere letter, and zero counts as N and
// E. Both functions return an optional, empty for numbers that cannot be positions.
TEST(NmeaPosition, DegreesAndMinutes) {
    struct Case {
        double lat, lon;
        const char* lat_text;
        const char* lon_text;
    };
    const Case cases[] = {
        {48.1173, 11.516666667, "48°07.038000'N", "11°31.000000'E"},
        {-33.85205, -151.208333333, "33°51.123000'S", "151°12.500000'W"},
        {0.0, 0.0, "0°00.000000'N", "0°00.000000'E"},
        // 59.99999994 minutes round up into the next degree, not to "60.000000".
        {10.999999999, -179.999999999, "11°00.000000'N", "180°00.000000'W"},
        {90.0, 250.0, "90°00.000000'N", "250°00.000000'E"},  // not wrapped
    };
    for (const auto& c : cases) {
        const auto texts = nmea::latlon2dmm(c.lat, c.lon);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->lat, c.lat_text);
        EXPECT_EQ(texts->lon, c.lon_text);
    }
}

TEST(NmeaPosition, DegreesMinutesAndSeconds) {
    struct Case {
        double lat, lon;
        const char* lat_text;
        const char* lon_text;
    };
    // 0.99999999 of a degree is 59 minutes 59.999964 seconds, which four decimals round to
    // 60.0000, so the carry must run through the minutes into the degrees.
    const Case cases[] = {
        {48.1173, 11.516666667, "48°07'02.2800\"N", "11°31'00.0000\"E"},
        {-33.85205, -151.208333333, "33°51'07.3800\"S", "151°12'30.0000\"W"},
        {0.0, 0.0, "0°00'00.0000\"N", "0°00'00.0000\"E"},
        {10.99999999, -0.999999999, "11°00'00.0000\"N", "1°00'00.0000\"W"},
    };
    for (const auto& c : cases) {
        const auto texts = nmea::latlon2dms(c.lat, c.lon);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->lat, c.lat_text);
        EXPECT_EQ(texts->lon, c.lon_text);
    }
}

TEST(NmeaPosition, ValuesThatAreNotPositionsGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 360.5 is finite but still refused, while the first test accepts a longitude of 250.
    for (double bad : {nan, inf, -inf, 1e300, 360.5}) {
        EXPECT_FALSE(nmea::latlon2dmm(bad, 0.0)) << bad;
        EXPECT_FALSE(nmea::latlon2dms(0.0, bad)) << bad;
    }
}
