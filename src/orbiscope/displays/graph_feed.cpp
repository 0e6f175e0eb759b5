// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/graph_feed.h"

#include <cmath>
#include <limits>

namespace orbiscope {

// Brings the graph up to date either by rereading from its newest slot or, when that is
// impossible, by reading the whole span. Both ways end in _append, and the fields set at the end
// decide which way the next call takes.
void GraphFeed::update(const SeriesTable& table, std::size_t column, double t0, double t1,
                       double slot, const Transform& transform) {
    const auto last = table.last_time();
    const bool same_slots = _valid && table.generation() == _generation && column == _column &&
                            slot == _slot && t0 >= _t0 && t1 >= _last_slot;
    const auto data = _graph->data();
    std::optional<SeriesPoints> newer;
    if (same_slots) {
        const auto kept = data->findBegin(_last_slot, false);  // the first point to read again
        // A NaN breaks the line, so the table is told whether the last point kept has a value that
        // the new points continue.
        const bool line_open = kept != data->constBegin() && !std::isnan((kept - 1)->value);
        newer = table.points_from(column, _last_slot, t1, slot, line_open);
    }
    if (newer) {
        data->remove(_last_slot, std::numeric_limits<double>::infinity());
        _append(*newer, transform);
    } else {
        data->clear();
        _append(table.points_in_slots(column, t0, t1, slot), transform);
    }
    // One point before the span stays, so that the line reaches its left edge.
    const auto before = data->findBegin(t0, true);
    // The end check protects the dereference when the graph is empty.
    if (before != data->constBegin() && before != data->constEnd()) data->removeBefore(before->key);
    _valid = true;
    _generation = table.generation();
    _column = column;
    _slot = slot;
    _t0 = t0;
    // With rows up to 12.7, t1 at 15 and slots of 0.5, the next read starts at 12.5, so a row
    // arriving at 12.9 is not missed.
    const double newest_read = last ? std::min(*last, t1) : t1;
    _last_slot = slot > 0 ? std::floor(newest_read / slot) * slot : t0;
}

void GraphFeed::_append(const SeriesPoints& points, const Transform& transform) {
    QVector<QCPGraphData> data;
    data.reserve(static_cast<qsizetype>(points.size()));
    for (const SeriesPoint& point : points)
        data.push_back({point.t, transform && !std::isnan(point.value) ? transform(point.value)
                                                                       : point.value});
    _graph->data()->add(data, true);
}

const QCPGraphData* GraphFeed::newest() const {
    // The pointer leads into the graph's own data, so it holds only until the next update.
    const auto data = _graph->data();
    for (auto it = data->constEnd(); it != data->constBegin();) {
        --it;
        if (!std::isnan(it->value)) return &*it;
    }
    return nullptr;
}

}  // namespace orbiscope
