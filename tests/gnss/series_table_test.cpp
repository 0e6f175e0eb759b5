// SPDX-License-Identifier: GPL-3.0-or-later
// The charts' table: recent rows as they came, older ones folded into min/max buckets that merge
// when too many, gaps where a value is missing or the rows pause, and thinning to a slot count.
#include "orbiscope/gnss/series_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace orbiscope {
namespace {

SeriesTable::Limits small_limits() {
    SeriesTable::Limits limits;
    limits.recent_span = 10.0;
    limits.bucket_width = 1.0;
    limits.max_buckets = 4;
    return limits;
}

TEST(SeriesTable, OlderRowsRollIntoBucketsThatMergeWhenTooMany) {
    SeriesTable table(small_limits());
    const std::size_t value = *table.column("value");
    // Rows every half second from 0 to 40 s, each holding its own time.
    int added = 0;
    for (int i = 0; i <= 80; ++i) {
        ASSERT_TRUE(table.add_row(i * 0.5));
        table.set(value, i * 0.5);
        ++added;
    }
    // The last 10 s are rows as they came.
    EXPECT_EQ(table.times().front(), 30.0);
    EXPECT_EQ(table.times().back(), 40.0);
    // 30 s of older rows cannot fit 4 buckets of 1, 2 or 4 s: the width is now 8 s.
    ASSERT_LE(table.buckets().size(), 4u);
    EXPECT_EQ(table.bucket_width(), 8.0);
    std::uint32_t folded = 0;
    for (std::size_t b = 0; b < table.buckets().size(); ++b) {
        const auto& bucket = table.buckets()[b];
        const auto& cell = table.cells(value)[b];
        SCOPED_TRACE(b);
        // Each bucket holds the rows of its 8 s, the smallest and largest being its first and last.
        EXPECT_EQ(bucket.t_first, bucket.index * 8.0);
        EXPECT_EQ(bucket.t_last, std::min(bucket.index * 8.0 + 7.5, 29.5));
        EXPECT_EQ(cell.min, bucket.t_first);
        EXPECT_EQ(cell.max, bucket.t_last);
        EXPECT_EQ(cell.count, bucket.rows);
        EXPECT_DOUBLE_EQ(cell.sum / cell.count, (bucket.t_first + bucket.t_last) / 2);
        folded += bucket.rows;
    }
    // No row is lost on the way.
    EXPECT_EQ(folded + table.times().size(), static_cast<std::size_t>(added));
}

TEST(SeriesTable, RowsMustMoveForward) {
    SeriesTable table;
    EXPECT_TRUE(table.add_row(5.0));
    EXPECT_FALSE(table.add_row(5.0));
    EXPECT_FALSE(table.add_row(4.0));
    EXPECT_FALSE(table.add_row(NO_VALUE));
    EXPECT_TRUE(table.add_row(5.05));
    EXPECT_EQ(table.times().size(), 2u);
}

bool is_gap(const SeriesPoint& point) {
    return std::isnan(point.value);
}

TEST(SeriesTable, MissingValuesAndPausesBreakTheLine) {
    SeriesTable table;
    const std::size_t value = *table.column("value");
    // 0..4 values, 5..6 missing, 7..8 values, then a 10 s pause, then 19.
    for (double t : {0, 1, 2, 3, 4, 5, 6, 7, 8, 19}) {
        table.add_row(t);
        if (t != 5 && t != 6) table.set(value, 100 + t);
    }
    const SeriesPoints points = table.points(value, 0, 19, 1000);
    ASSERT_EQ(points.size(), 10u);
    EXPECT_TRUE(is_gap(points[5]));
    EXPECT_TRUE(is_gap(points[8]));
    EXPECT_EQ(std::count_if(points.begin(), points.end(), is_gap), 2);
    EXPECT_EQ(points[4].value, 104);
    EXPECT_EQ(points[6].value, 107);
    EXPECT_EQ(points[9].value, 119);
}

TEST(SeriesTable, AColumnAddedLaterIsEmptyBeforeIt) {
    SeriesTable table(small_limits());
    for (int t = 0; t < 20; ++t) table.add_row(t);
    const std::size_t late = *table.column("late");
    for (int t = 20; t < 25; ++t) {
        table.add_row(t);
        table.set(late, t);
    }
    SeriesPoints points = table.points(late, 0, 25, 100);
    std::erase_if(points, is_gap);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front().t, 20.0);
}

TEST(SeriesTable, ThinningKeepsEachSlotsExtremesInOrder) {
    SeriesTable table;
    const std::size_t value = *table.column("value");
    // 20 Hz for 100 s of a sine.
    for (int i = 0; i < 2000; ++i) {
        table.add_row(i * 0.05);
        table.set(value, std::sin(i * 0.01));
    }
    const SeriesPoints points = table.points(value, 0, 100, 50);
    EXPECT_LE(points.size(), 2u * 51);
    EXPECT_TRUE(
        std::is_sorted(points.begin(), points.end(), [](auto& a, auto& b) { return a.t < b.t; }));
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [](auto& a, auto& b) { return a.value < b.value; });
    EXPECT_NEAR(low->value, -1.0, 1e-4);
    EXPECT_NEAR(high->value, 1.0, 1e-4);
}

TEST(SeriesTable, ADayAt20HzStaysWithinItsBounds) {
    SeriesTable table;
    const std::size_t value = *table.column("value");
    for (int i = 0; i < 86400 * 20; ++i) {
        table.add_row(i * 0.05);
        table.set(value, i % 7);
    }
    EXPECT_LE(table.times().size(), table.limits().max_recent);
    EXPECT_LE(table.buckets().size(), table.limits().max_buckets);
    // The whole day is still there, at bucket resolution.
    EXPECT_EQ(*table.first_time(), 0.0);
    const SeriesPoints points = table.points(value, 0, 86400, 500);
    EXPECT_LE(points.size(), 1002u);
    EXPECT_EQ(std::count_if(points.begin(), points.end(), is_gap), 0);
}

// The drawn line's value at t: straight between two points with values, none in a gap.
std::optional<double> line_at(const SeriesPoints& points, double t) {
    const auto after = std::lower_bound(points.begin(), points.end(), t,
                                        [](const SeriesPoint& p, double key) { return p.t < key; });
    if (after != points.end() && after->t == t && !std::isnan(after->value)) return after->value;
    if (after == points.end() || after == points.begin()) return std::nullopt;
    const SeriesPoint& before = *(after - 1);
    if (std::isnan(before.value) || std::isnan(after->value)) return std::nullopt;
    return before.value + (after->value - before.value) * (t - before.t) / (after->t - before.t);
}

TEST(SeriesTable, ReadingOnFromASlotDrawsTheSameLineAsReadingAfresh) {
    // 4 Hz rows from 0 to 30 s, read in 1-s slots up to 30 s at once, and up to `from` then on.
    struct Case {
        const char* what;
        double from;
        std::function<double(double)> value;  // NO_VALUE: missing; a negative value: no row
    };
    const Case cases[] = {
        {"a level stretch across from", 12, [](double t) { return t < 12.6 ? 40.0 : 41.0; }},
        {"missing from `from` on", 12,
         [](double t) { return t >= 12 && t < 13 ? NO_VALUE : 40.0; }},
        {"missing across `from`", 12, [](double t) { return t >= 11 && t < 13 ? NO_VALUE : 40.0; }},
        {"a pause ending at `from`", 15, [](double t) { return t > 10 && t < 15 ? -1.0 : 40.0; }},
        {"a varying level", 20, [](double t) { return 40 + 5 * std::sin(t); }},
    };
    for (const Case& c : cases) {
        SeriesTable table;
        const std::size_t column = *table.column("level");
        std::vector<double> times;
        for (int i = 0; i <= 120; ++i) {
            const double t = i * 0.25;
            const double value = c.value(t);
            if (value < 0) continue;
            table.add_row(t);
            table.set(column, value);
            times.push_back(t);
        }
        const SeriesPoints fresh = table.points_in_slots(column, 0, 30, 1.0);
        SeriesPoints joined = fresh;
        std::erase_if(joined, [&](const SeriesPoint& p) { return p.t >= c.from; });
        const bool line_open = !joined.empty() && !std::isnan(joined.back().value);
        const std::optional<SeriesPoints> rest =
            table.points_from(column, c.from, 30, 1.0, line_open);
        ASSERT_TRUE(rest) << c.what;
        joined.insert(joined.end(), rest->begin(), rest->end());
        for (double t : times) {
            for (double at : {t, t + 0.125}) {
                const auto want = line_at(fresh, at);
                const auto got = line_at(joined, at);
                ASSERT_EQ(got.has_value(), want.has_value()) << c.what << " at " << at;
                if (want) {
                    EXPECT_DOUBLE_EQ(*got, *want) << c.what << " at " << at;
                }
            }
        }
        EXPECT_TRUE(std::is_sorted(joined.begin(), joined.end(), [](auto& a, auto& b) {
            return a.t < b.t;
        })) << c.what;
        EXPECT_EQ(std::adjacent_find(joined.begin(), joined.end(),
                                     [](auto& a, auto& b) { return is_gap(a) && is_gap(b); }),
                  joined.end())
            << c.what << ": two gaps in a row";
    }
}

TEST(SeriesTable, ReadingOnNeedsTheRowsFromThatSlot) {
    SeriesTable table(small_limits());  // rows of the last 10 s
    const std::size_t value = *table.column("value");
    for (int t = 0; t <= 30; ++t) {
        table.add_row(t);
        table.set(value, t);
    }
    EXPECT_FALSE(table.points_from(value, 15, 30, 1.0, true));
    ASSERT_TRUE(table.points_from(value, 25, 30, 1.0, true));
    EXPECT_EQ(table.points_from(value, 25, 30, 1.0, true)->front().t, 25.0);
}

TEST(SeriesTable, AStretchOfOneValueIsItsEnds) {
    SeriesTable table;
    const std::size_t value = *table.column("value");
    // 20 Hz: 10 s at 40, 10 s at 42.
    for (int i = 0; i < 400; ++i) {
        table.add_row(i * 0.05);
        table.set(value, i < 200 ? 40.0 : 42.0);
    }
    const SeriesPoints points = table.points(value, 0, 20, 1000);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].t, 0.0);
    EXPECT_DOUBLE_EQ(points[1].t, 199 * 0.05);
    EXPECT_DOUBLE_EQ(points[2].t, 200 * 0.05);
    EXPECT_DOUBLE_EQ(points[3].t, 399 * 0.05);
}

TEST(SeriesTable, SlotsOfAGrowingSpanStayForAWhile) {
    // The whole connection's span grows with every epoch; its slots change only past 2^(1/4).
    const double first = SeriesTable::slot_width(0, 1000, 1000);
    EXPECT_GE(first, 1.0);
    for (double span : {1001.0, 1050.0, 1100.0, 1150.0, 1180.0})
        EXPECT_EQ(SeriesTable::slot_width(0, span, 1000), SeriesTable::slot_width(0, 1001, 1000))
            << span;
    for (double span : {1000.0, 1001.0, 1500.0, 86400.0}) {
        const double slot = SeriesTable::slot_width(0, span, 1000);
        EXPECT_GE(slot * 1000, span) << "no more slots than asked";
        EXPECT_LT(slot * 1000, span * 1.2) << "about as many";
    }
}

}  // namespace
}  // namespace orbiscope
