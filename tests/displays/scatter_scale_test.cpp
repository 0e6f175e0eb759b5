// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/qstring_print.h"

using namespace orbiscope;

// Compares the ring labels of every entry in SCALES with a written-out table, tries one range
// smaller than the table holds, and checks that scatter_bounds keeps its centre and proportions.
// The bounds come back in degrees, so the test turns them into metres before comparing.
TEST(ScatterScale, RingLabelsOfEveryIndex) {
    const std::array<std::array<const char*, 4>, 18> expected = {{
        {"1.25km", "2.50km", "3.75km", "5.00km"},
        {"0.50km", "1.00km", "1.50km", "2.00km"},
        {"0.25km", "0.50km", "0.75km", "1.00km"},
        {"125m", "250m", "375m", "500m"},
        {"50m", "100m", "150m", "200m"},
        {"25m", "50m", "75m", "100m"},
        {"12.5m", "25.0m", "37.5m", "50.0m"},
        {"5.0m", "10.0m", "15.0m", "20.0m"},
        {"2.5m", "5.0m", "7.5m", "10.0m"},
        {"1.25m", "2.50m", "3.75m", "5.00m"},
        {"0.50m", "1.00m", "1.50m", "2.00m"},
        {"0.25m", "0.50m", "0.75m", "1.00m"},
        {"12.5cm", "25.0cm", "37.5cm", "50.0cm"},
        {"5.0cm", "10.0cm", "15.0cm", "20.0cm"},
        {"2.5cm", "5.0cm", "7.5cm", "10.0cm"},
        {"1.25cm", "2.50cm", "3.75cm", "5.00cm"},
        {"0.50cm", "1.00cm", "1.50cm", "2.00cm"},
        {"0.25cm", "0.50cm", "0.75cm", "1.00cm"},
    }};
    // The index picks both the scale and its row, so the table needs one row per entry of SCALES
    // in the same order, largest range first.
    for (std::size_t index = 0; index < SCALES.size(); ++index) {
        const auto labels = ring_labels(SCALES[index]);
        for (std::size_t ring = 0; ring < 4; ++ring)
            EXPECT_EQ(labels[ring], expected[index][ring]) << "index " << index;
    }
}

// A range below 1 cm label is written with three decimals.
TEST(ScatterScale, SmallRangesGetThreeDecimals) {
    EXPECT_EQ(ring_labels(0.004)[3], "0.400cm");
}

// Metres per pixel are the same on both axes; a canvas twice as wide shows twice the longitude.
TEST(ScatterScale, BoundsKeepMetresPerPixel) {
    const Point centre{55.7558, 37.6173};
    // About 111319.5 m per degree, on a sphere of the equatorial radius. At this centre the
    // cosine, about 0.563, shortens a degree of longitude to some 62640 m.
    constexpr double metres_per_degree = 6378137.0 * std::numbers::pi / 180;
    for (auto [width, height] : {std::pair{200.0, 200.0}, {400.0, 200.0}, {300.0, 400.0}}) {
        const Area a = scatter_bounds(centre, 10.0, width, height);
        const double north = (a.lat2 - a.lat1) * metres_per_degree;
        const double east =
            (a.lon2 - a.lon1) * metres_per_degree * std::cos(centre.lat * std::numbers::pi / 180);
        EXPECT_NEAR(north, 20.0, 1e-6) << width << "x" << height;
        // The range of 10 m spans half the height, so 400 x 200 has 20 m over 200 pixels, 0.1 m
        // each, and must be 40 m wide.
        EXPECT_NEAR(east / width, north / height, 1e-6) << width << "x" << height;
        EXPECT_NEAR((a.lat1 + a.lat2) / 2, centre.lat, 1e-9);
        EXPECT_NEAR((a.lon1 + a.lon2) / 2, centre.lon, 1e-9);
    }
}
