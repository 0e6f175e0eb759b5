// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace orbiscope;

namespace {

// A cloud of metre-sized spread about a mid-latitude position, fixed by its seed.
std::vector<Point> cloud(std::size_t n, unsigned seed = 7) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> noise(0.0, 1e-5);
    std::vector<Point> points;
    for (std::size_t i = 0; i < n; ++i)
        points.push_back({55.7558 + noise(generator), 37.6173 + noise(generator)});
    return points;
}

// Mean and sample standard deviation in long double, two passes, written out apart from the code.
struct Expected {
    Point mean;
    Point stdev;
};
Expected two_pass(const std::vector<Point>& points) {
    long double lat = 0, lon = 0;
    for (const Point& p : points) {
        lat += p.lat;
        lon += p.lon;
    }
    const long double n = points.size();
    const long double mlat = lat / n, mlon = lon / n;
    long double slat = 0, slon = 0;
    for (const Point& p : points) {
        slat += (p.lat - mlat) * (p.lat - mlat);
        slon += (p.lon - mlon) * (p.lon - mlon);
    }
    const long double d = n > 1 ? n - 1 : 1;
    return {{double(mlat), double(mlon)},
            {double(std::sqrt(slat / d)), double(std::sqrt(slon / d))}};
}

ScatterData fed(const std::vector<Point>& points, IndexPicker pick) {
    ScatterData data(std::move(pick));
    for (const Point& p : points) EXPECT_TRUE(data.add(p.lat, p.lon));
    return data;
}

IndexPicker always(std::size_t index) {
    return [index](std::size_t) { return index; };
}

void expect_near_relative(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-9) << what;
}

}  // namespace

// n = 1 and n = 10 against the two-pass reference; n = 2500 with the picker removing the second
// point each time, so the list holding the oldest and the newest 1999 is known beforehand.
TEST(ScatterStatistics, AgreeWithTwoPassComputation) {
    struct Case {
        std::size_t fed;
        std::vector<std::size_t> kept;  // indices of the fed points the list must hold
    };
    std::vector<std::size_t> first_ten(10);
    for (std::size_t i = 0; i < 10; ++i) first_ten[i] = i;
    std::vector<std::size_t> culled{0};
    for (std::size_t i = 2500 - 1999; i < 2500; ++i) culled.push_back(i);
    const std::vector<Case> cases = {{1, {0}}, {10, first_ten}, {2500, culled}};

    for (const Case& c : cases) {
        const auto points = cloud(c.fed);
        const ScatterData data = fed(points, always(0));
        std::vector<Point> kept;
        for (std::size_t i : c.kept) kept.push_back(points[i]);
        ASSERT_EQ(data.points().size(), kept.size()) << c.fed;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(data.points()[i].lat, kept[i].lat) << c.fed << " at " << i;
            EXPECT_EQ(data.points()[i].lon, kept[i].lon) << c.fed << " at " << i;
        }
        const Expected expected = two_pass(kept);
        ASSERT_TRUE(data.average());
        expect_near_relative(data.average()->lat, expected.mean.lat, "mean lat");
        expect_near_relative(data.average()->lon, expected.mean.lon, "mean lon");
        if (c.fed == 1) {
            EXPECT_EQ(data.average()->lat, points[0].lat);
            EXPECT_FALSE(data.stdev());
            continue;
        }
        ASSERT_TRUE(data.stdev()) << c.fed;
        EXPECT_NEAR(data.stdev()->lat, expected.stdev.lat, expected.stdev.lat * 1e-6) << c.fed;
        EXPECT_NEAR(data.stdev()->lon, expected.stdev.lon, expected.stdev.lon * 1e-6) << c.fed;
    }
}

// The standard deviation appears with the 10th point, keeps its value in between, is recomputed
// at every tenth point and, once the list is full, at every point; a clear forgets it.
TEST(ScatterStatistics, StandardDeviationEveryTenthPoint) {
    const auto points = cloud(2003);
    ScatterData data(always(0));
    std::vector<Point> held;
    std::optional<Point> at_last_tenth;
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(data.add(points[i].lat, points[i].lon));
        held.push_back(points[i]);
        if (held.size() > ScatterData::MAXPOINTS) held.erase(held.begin() + 1);
        const std::size_t n = held.size();
        if (n < 10) {
            ASSERT_FALSE(data.stdev()) << n;
        } else if (n % 10 == 0) {
            const Expected expected = two_pass(held);
            ASSERT_NEAR(data.stdev()->lat, expected.stdev.lat, expected.stdev.lat * 1e-6) << i;
            at_last_tenth = data.stdev();
        } else {
            ASSERT_EQ(data.stdev()->lat, at_last_tenth->lat) << n;
            ASSERT_EQ(data.stdev()->lon, at_last_tenth->lon) << n;
        }
    }
    EXPECT_TRUE(data.full());
    data.clear();
    EXPECT_FALSE(data.stdev());
    EXPECT_FALSE(data.average());
    EXPECT_TRUE(data.points().empty());
}

// Whatever the picker chooses, the oldest point and the newest 100 stay, and the list holds 2000.
TEST(ScatterCulling, KeepsTheOldestAndTheNewestHundred) {
    const auto points = cloud(3000, 11);
    std::mt19937 generator(3);
    std::vector<std::size_t> asked;
    ScatterData data([&](std::size_t count) {
        asked.push_back(count);
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
    });
    for (std::size_t i = 0; i < points.size(); ++i) {
        data.add(points[i].lat, points[i].lon);
        if (i + 1 <= ScatterData::MAXPOINTS) continue;
        ASSERT_EQ(data.points().size(), ScatterData::MAXPOINTS);
        EXPECT_EQ(data.points().front().lat, points[0].lat);
        for (std::size_t k = 0; k < 100; ++k)
            ASSERT_EQ(data.points()[data.points().size() - 1 - k].lat, points[i - k].lat);
    }
    ASSERT_EQ(asked.size(), 1000u);
    // Chosen among the second point up to, not including, the newest 100 of the 2001.
    for (std::size_t count : asked) EXPECT_EQ(count, 1900u);
}

// Cull at the far end of the candidates: the point just older than the newest 100 goes.
TEST(ScatterCulling, LastCandidateIsTheOneBeforeTheNewestHundred) {
    const auto points = cloud(2001);
    const ScatterData data = fed(points, always(1899));
    ASSERT_EQ(data.points().size(), 2000u);
    EXPECT_EQ(data.points()[1899].lat, points[1899].lat);
    EXPECT_EQ(data.points()[1900].lat, points[1901].lat);
}

// Refused positions change nothing; extremes follow every accepted point, culled ones included.
TEST(ScatterPoints, RefusedPositionsAndExtremes) {
    ScatterData data;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Refused {
        std::optional<double> lat, lon;
    };
    for (const Refused& r : {Refused{std::nullopt, 1.0}, Refused{1.0, std::nullopt},
                             Refused{nan, 1.0}, Refused{1.0, nan}, Refused{0.0, 0.0}})
        EXPECT_FALSE(data.add(r.lat, r.lon));
    EXPECT_TRUE(data.points().empty());
    EXPECT_EQ(data.extremes().min_lat, 100);
    EXPECT_EQ(data.extremes().max_lon, -200);

    EXPECT_TRUE(data.add(0.0, 5.0));   // only 0/0 is "no position"
    EXPECT_FALSE(data.add(0.0, 5.0));  // the same as the newest
    EXPECT_TRUE(data.add(-1.0, 7.0));
    EXPECT_TRUE(data.add(0.0, 5.0));  // equal to an older point is a new point
    EXPECT_EQ(data.points().size(), 3u);
    EXPECT_EQ(data.extremes().min_lat, -1.0);
    EXPECT_EQ(data.extremes().max_lat, 0.0);
    EXPECT_EQ(data.extremes().min_lon, 5.0);
    EXPECT_EQ(data.extremes().max_lon, 7.0);
}

// The counter takes the first refresh after a clear, then every interval-th.
TEST(ScatterPoints, RefreshInterval) {
    struct Case {
        int interval;
        std::vector<int> taken;  // 1-based refreshes taken among the first 12
    };
    for (const Case& c : {Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, Case{5, {1, 6, 11}},
                          Case{10, {1, 11}}, Case{0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}}) {
        ScatterData data;
        data.take_refresh(c.interval);
        data.take_refresh(c.interval);
        data.clear();
        std::vector<int> taken;
        for (int refresh = 1; refresh <= 12; ++refresh)
            if (data.take_refresh(c.interval)) taken.push_back(refresh);
        EXPECT_EQ(taken, c.taken) << c.interval;
    }
}
