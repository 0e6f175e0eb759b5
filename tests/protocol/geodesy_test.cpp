// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/geodesy.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <numbers>

using namespace orbiscope;

TEST(Geodesy, ConstantsFollowFromAxisAndEccentricity) {
    EXPECT_DOUBLE_EQ(WGS84_e2, 0.006694379990140001);
    EXPECT_DOUBLE_EQ(WGS84_e12, 0.006739496742275101);
    EXPECT_DOUBLE_EQ(WGS84_c1, 6399593.625758489);
    EXPECT_DOUBLE_EQ(WGS84_k1, 1.0067394967422751);
}

TEST(Geodesy, RoundTripsThroughEcef) {
    struct Case {
        double lat, lon, alt, lon_back;
    };
    const Case cases[] = {
        {55.75, 37.62, 150.0, 37.62},      // Moscow
        {-33.9, -70.6, 500.0, 289.4},      // Santiago: west longitudes come back from 0 to 360
        {89.999, 10.0, -20.0, 10.0},       // near the pole
        {-89.9999, 250.0, 2800.0, 250.0},  // near the other pole, on the ice
        {90.0, 0.0, 0.0, 0.0},             // a pole: x and y a rounding error from zero
        {0.0, 180.0, 8848.0, 180.0},       // equator, date line
        {0.0, 90.0, 0.0, 90.0},            // equator
        {12.5, 179.999999999, 10.0, 179.999999999},  // either side of the antimeridian
        {-12.5, -179.999999999, 10.0, 180.000000001},
        {0.000001, -0.000001, 0.0, 359.999999},  // just off the origin of both angles
        {-45.0, 359.5, 20200000.0, 359.5},       // GNSS orbit height
        {0.05, 75.0, 35786000.0, 75.0},          // geostationary orbit
        {31.5, 35.5, -430.0, 35.5},              // below the ellipsoid: the Dead Sea shore
        {11.35, 142.2, -10994.0, 142.2},         // the deepest trench
        {-60.0, 300.0, -1500000.0, 300.0},       // far inside the earth
    };
    // The iteration stops once tan(latitude) moves by less than 1e-10, which leaves up to some
    // 4e-11 degrees of latitude; the longitude comes out to the last bits, the height to microns.
    for (const auto& c : cases) {
        const Ecef ecef = lla2ecef(c.lat, c.lon, c.alt);
        const Lla lla = ecef2lla(ecef.x, ecef.y, ecef.z);
        const double along_the_parallel = std::cos(c.lat * std::numbers::pi / 180);
        EXPECT_NEAR(lla.lat, c.lat, 1e-10) << c.lat << ", " << c.lon;
        EXPECT_NEAR(lla.lon, c.lon_back, 1e-12 / std::max(along_the_parallel, 1e-12))
            << c.lat << ", " << c.lon;
        EXPECT_NEAR(lla.alt, c.alt, 1e-5) << c.lat << ", " << c.lon;
    }
}

TEST(Geodesy, LongitudeIsTheCorrectlyRoundedAngleWhereTheCLibrariesDisagree) {
    // Receiver positions (whole 1/32 m, as the "x" record carries them) whose longitude glibc's
    // atan2 and mingw-w64's rounded apart, so the two systems' decoders printed different digits.
    struct Case {
        double x, y, z;
    };
    const Case cases[] = {{38299586.5625, 7221759.875, -222380.15625},
                          {-3957048.34375, 498495.375, -4983293.46875},
                          {-411070.90625, 2746147.625, -5723011.8125}};
    for (const auto& c : cases) {
        const long double exact =
            std::atan2(static_cast<long double>(c.y), static_cast<long double>(c.x));
        EXPECT_EQ(ecef2lla(c.x, c.y, c.z, false).lon, static_cast<double>(exact))
            << c.x << ", " << c.y;
    }
}

TEST(Geodesy, RadiansOnRequest) {
    const Ecef ecef = lla2ecef(-33.9, -70.6, 500.0);
    const Lla lla = ecef2lla(ecef.x, ecef.y, ecef.z, false);
    EXPECT_NEAR(lla.lat, -33.9 * std::numbers::pi / 180, 1e-12);
    EXPECT_NEAR(lla.lon, 289.4 * std::numbers::pi / 180, 1e-12);
}

TEST(Geodesy, PolarAxisAndCentre) {
    const Lla centre = ecef2lla(0, 0, 0);
    EXPECT_EQ(centre.lat, 0.0);
    EXPECT_EQ(centre.lon, 0.0);
    EXPECT_EQ(centre.alt, -6378137.0);

    const Lla south = ecef2lla(0, 0, -6356752.314245184);
    EXPECT_EQ(south.lat, -90.0);
    EXPECT_EQ(south.lon, 0.0);
    EXPECT_NEAR(south.alt, 0.0, 1e-8);

    const Lla north = ecef2lla(0, 0, 6356852.314245184);
    EXPECT_EQ(north.lat, 90.0);
    EXPECT_NEAR(north.alt, 100.0, 1e-8);
}

TEST(Geodesy, EquatorNeedsNoIteration) {
    const Lla lla = ecef2lla(6378137, 0, 0);
    EXPECT_EQ(lla.lat, 0.0);
    EXPECT_EQ(lla.lon, 0.0);
    EXPECT_EQ(lla.alt, 0.0);
}

TEST(Geodesy, PointsDeepInsideTheEarthStillEnd) {
    // Positions a corrupted "x" record can carry, a few centimetres from the axis: the iteration
    // on tan(latitude) flips between two doubles further apart than its tolerance and would
    // never stop on its own.
    struct Case {
        double x, y, z;
    };
    const Case cases[] = {{1, -2, 3222326}, {38, -3, -24730654}, {-3, 69, -725140065}};
    for (const auto& c : cases) {
        const Lla lla = ecef2lla(c.x / 32, c.y / 32, c.z / 32);
        EXPECT_GT(std::fabs(lla.lat), 89.99) << c.z;
        EXPECT_TRUE(std::isfinite(lla.alt)) << c.z;
    }
}

TEST(Geodesy, GpsTimeOfWeekToUtcTimeOfDay) {
    struct Case {
        std::int64_t tow_ms, leap;
        int hour, minute, second, microsecond;
    };
    const Case cases[] = {
        {86400000, 18, 23, 59, 42, 0},
        {18500, 18, 0, 0, 0, 500000},
        {3000, 18, 23, 59, 45, 0},  // first seconds of the week wrap to the previous day
        {0, 18, 23, 59, 42, 0},
        {17999, 18, 23, 59, 59, 999000},
        {604799999, 18, 23, 59, 41, 999000},  // last millisecond of the week
        {45296789, 0, 12, 34, 56, 789000},
    };
    for (const auto& c : cases) {
        const TimeOfDay t = gps_time_of_day(c.tow_ms, c.leap);
        EXPECT_EQ(t.hour, c.hour) << c.tow_ms;
        EXPECT_EQ(t.minute, c.minute) << c.tow_ms;
        EXPECT_EQ(t.second, c.second) << c.tow_ms;
        EXPECT_EQ(t.microsecond, c.microsecond) << c.tow_ms;
    }
}
