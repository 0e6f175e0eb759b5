// SPDX-License-Identifier: GPL-3.0-or-later
// A chart's graph kept up to date by appending: after every redraw of a chart that follows the
// receiver, the graph draws the same line as reading the whole span afresh would, and holds no
// more than the shown span.
#include "orbiscope/displays/graph_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orbiscope {
namespace {

constexpr double RATE = 20.0;

// The drawn line's value at t: straight between two points with values, none in a gap.
template <class Points, class Key, class Value>
std::optional<double> line_at(const Points& points, double t, Key key, Value value) {
    auto after = points.begin();
    while (after != points.end() && key(*after) < t) ++after;
    if (after != points.end() && key(*after) == t && !std::isnan(value(*after)))
        return value(*after);
    if (after == points.end() || after == points.begin()) return std::nullopt;
    const auto before = after - 1;
    if (std::isnan(value(*before)) || std::isnan(value(*after))) return std::nullopt;
    return value(*before) +
           (value(*after) - value(*before)) * (t - key(*before)) / (key(*after) - key(*before));
}

// A receiver's level: steps every 7 s, missing 2 s in every 50 s; and the rows pause 5 s at 8 min.
struct Receiver {
    SeriesTable table;
    std::size_t column = *table.column("level");
    int epoch = 0;

    void receive(int epochs) {
        for (int end = epoch + epochs; epoch < end; ++epoch) {
            const double t = epoch / RATE;
            if (t >= 480 && t < 485) continue;
            table.add_row(t);
            if (std::fmod(t, 50.0) >= 2.0) table.set(column, 30 + static_cast<int>(t / 7) * 3 % 17);
        }
    }
};

// The graph's line against a fresh read of the span, at every row time in it and between rows.
void expect_same_line(const QCPGraph& graph, const Receiver& receiver, double t0, double t1,
                      double slot, const char* what) {
    const SeriesPoints fresh = receiver.table.points_in_slots(receiver.column, t0, t1, slot);
    const auto data = graph.data();
    std::vector<QCPGraphData> held(data->constBegin(), data->constEnd());
    for (double t : receiver.table.times()) {
        if (t < t0 || t > t1) continue;
        for (double at : {t, t + 0.5 / RATE}) {
            const auto want = line_at(
                fresh, at, [](auto& p) { return p.t; }, [](auto& p) { return p.value; });
            const auto got = line_at(
                held, at, [](auto& p) { return p.key; }, [](auto& p) { return p.value; });
            ASSERT_EQ(got.has_value(), want.has_value()) << what << " at " << at;
            if (want) {
                ASSERT_DOUBLE_EQ(*got, *want) << what << " at " << at;
            }
        }
    }
}

TEST(GraphFeed, FollowingTheReceiverDrawsWhatAFreshReadWould) {
    // Spans of the recent rows, in slots narrower and wider than the rows' spacing.
    for (const double span : {60.0, 300.0}) {
        QCustomPlot plot;
        GraphFeed feed(plot.addGraph());
        Receiver receiver;
        receiver.receive(static_cast<int>(RATE * span));
        const double slot = SeriesTable::slot_width(0, span, 1000);
        // Ten minutes of redraws every half second.
        for (int redraw = 0; redraw < 1200; ++redraw) {
            receiver.receive(static_cast<int>(RATE / 2));
            const double t1 = *receiver.table.last_time();
            feed.update(receiver.table, receiver.column, t1 - span, t1, slot);
            if (redraw % 50 != 0) continue;
            expect_same_line(*feed.graph(), receiver, t1 - span, t1, slot, "following");
            if (::testing::Test::HasFatalFailure()) return;
            // The points that left the span are gone, and none is held twice.
            EXPECT_LE(feed.graph()->data()->size(), 2 * span / slot + 3) << span;
            const auto data = feed.graph()->data();
            const auto twice =
                std::adjacent_find(data->constBegin(), data->constEnd(), [](auto& a, auto& b) {
                    return a.key == b.key &&
                           (a.value == b.value || (std::isnan(a.value) && std::isnan(b.value)));
                });
            EXPECT_EQ(twice, data->constEnd()) << span << ": twice at " << twice->key;
        }
    }
}

TEST(GraphFeed, ReadsAfreshWhenTheHistoryOrTheValuesChange) {
    QCustomPlot plot;
    GraphFeed feed(plot.addGraph());
    Receiver receiver;
    receiver.receive(600);
    const double slot = 0.1;
    feed.update(receiver.table, receiver.column, 0, 30, slot);
    // The history starts afresh with later rows: none of the old points may stay.
    receiver.table.clear();
    receiver.column = *receiver.table.column("level");
    receiver.receive(600);
    feed.update(receiver.table, receiver.column, 30, 60, slot);
    expect_same_line(*feed.graph(), receiver, 30, 60, slot, "after a clear");
    EXPECT_GE(feed.graph()->data()->constBegin()->key, 30 - slot);
    // A new transform of the values, told: every point is read through it.
    feed.invalidate();
    feed.update(receiver.table, receiver.column, 30, 60, slot, [](double v) { return -v; });
    for (const QCPGraphData& point : *feed.graph()->data())
        EXPECT_TRUE(std::isnan(point.value) || point.value < 0) << point.key;
}

}  // namespace
}  // namespace orbiscope
