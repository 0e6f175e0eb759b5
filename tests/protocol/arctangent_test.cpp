// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/arctangent.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <numbers>

using namespace orbiscope;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double PI = std::numbers::pi;

// How far `got` lies from the extended-precision reference, in units in the last place of the
// double nearest to it. The reference carries 11 bits more than a double, so a correctly rounded
// result is at most half a unit (and that reference's own error) away.
double ulps_from(double got, long double reference) {
    const double nearest = static_cast<double>(reference);
    const double unit = std::nextafter(std::fabs(nearest), INF) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - reference) / unit);
}

constexpr double CORRECTLY_ROUNDED = 0.501;

}  // namespace

TEST(Arctangent, ExactAnglesZerosAndInfinities) {
    struct Case {
        double x, angle;
    };
    const Case cases[] = {
        {0.0, 0.0},        {1.0, PI / 4},      {-1.0, -PI / 4}, {INF, PI / 2},
        {-INF, -PI / 2},   {1e300, PI / 2},    {1e-10, 1e-10},  {-4e-300, -4e-300},
        {0x1p+60, PI / 2}, {0x1p-27, 0x1p-27},  // x - x^3/3 rounds to x
    };
    for (const auto& c : cases) EXPECT_EQ(arctangent(c.x), c.angle) << c.x;
    EXPECT_TRUE(std::signbit(arctangent(-0.0)));
    EXPECT_TRUE(std::isnan(arctangent(std::nan(""))));
}

TEST(Arctangent, QuadrantsSignedZerosAndInfinities) {
    struct Case {
        double y, x, angle;
    };
    const Case cases[] = {
        {1, 1, PI / 4},
        {1, -1, 3 * PI / 4},
        {-1, -1, -3 * PI / 4},
        {-1, 1, -PI / 4},
        {1, 0, PI / 2},
        {-1, 0, -PI / 2},
        {0, 1, 0},
        {0, -1, PI},
        {-0.0, -1, -PI},
        {0, 0, 0},
        {0, -0.0, PI},
        {-0.0, -0.0, -PI},
        {INF, INF, PI / 4},
        {INF, -INF, 3 * PI / 4},
        {-INF, 5, -PI / 2},
        {3, INF, 0},
        {3, -INF, PI},
        {1e-300, 1e300, 0},
        {1e300, 1e-300, PI / 2},
        {5e-324, -1, PI},
    };
    for (const auto& c : cases) EXPECT_EQ(arctangent2(c.y, c.x), c.angle) << c.y << ", " << c.x;
    EXPECT_TRUE(std::signbit(arctangent2(-0.0, 1)));
    EXPECT_TRUE(std::isnan(arctangent2(std::nan(""), 1)));
    EXPECT_TRUE(std::isnan(arctangent2(1, std::nan(""))));
}

TEST(Arctangent, CorrectlyRoundedOverTwentyFourDecades) {
    // Ten thousand arguments per sign, spread evenly in magnitude from 1e-12 to 1e12, each a
    // little off the round values so that the mantissas vary.
    constexpr int STEPS = 10000;
    int outside = 0;
    for (int i = 0; i <= STEPS; ++i) {
        const double magnitude = std::pow(10.0, -12.0 + 24.0 * i / STEPS) * (1.0 + 1e-7 * i);
        for (const double x : {magnitude, -magnitude}) {
            const double ulps = ulps_from(arctangent(x), std::atan(static_cast<long double>(x)));
            if (ulps > CORRECTLY_ROUNDED && ++outside <= 5) ADD_FAILURE() << x << ": " << ulps;
        }
    }
    EXPECT_EQ(outside, 0);
}

TEST(Arctangent, TwoArgumentsCorrectlyRoundedAllRoundTheCircle) {
    // Points on circles of 6 m to 6e13 m round the centre of the earth (a record near the axis to
    // far beyond the satellites' orbits), at angles that are no round fraction of the turn, in
    // all four quadrants and on both sides of the axes.
    constexpr int STEPS = 20000;
    int outside = 0;
    for (int i = 0; i < STEPS; ++i) {
        const double turn = 2 * PI * (i + 0.37) / STEPS;
        const double radius = std::pow(10.0, (i % 14) - 6.0) * 6378137.0;
        const double x = radius * std::cos(turn);
        const double y = radius * std::sin(turn);
        const long double reference =
            std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        const double ulps = ulps_from(arctangent2(y, x), reference);
        if (ulps > CORRECTLY_ROUNDED && ++outside <= 5)
            ADD_FAILURE() << y << ", " << x << ": " << ulps;
    }
    EXPECT_EQ(outside, 0);
}
