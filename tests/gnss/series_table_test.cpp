// SPDX-License-Identifier: GPL-3.0-or-later
// The charts' table: recent rows as they came, older ones folded into min/max buckets that merge
// when too many, gaps where a value is missing or the rows pause, and thinning to a slot count.
#include "orbiscope/gnss/series_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
        table.set(late, 1.0);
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

}  // namespace
}  // namespace orbiscope
