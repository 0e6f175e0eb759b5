// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A graph kept up to date with a column of the history. While a chart shows the same slots and
// moves forward with the receiver, only its newest slot is read again and the rows since then are
// appended; points that left the shown time are dropped. The whole span is read again only when
// the slots, the span's start or the history changed: at 20 Hz redraws a chart then reads a few
// rows per series instead of thousands, and copies as few.
#include <qcustomplot.h>

#include <cstdint>
#include <functional>

#include "orbiscope/gnss/series_table.h"

namespace orbiscope {

class GraphFeed {
  public:
    using Transform = std::function<double(double)>;

    explicit GraphFeed(QCPGraph* graph = nullptr) : _graph(graph) {}
    QCPGraph* graph() const { return _graph; }

    // Gives the graph the column's points from t0 to t1, in slots of `slot` seconds (see
    // SeriesTable::points_in_slots), each value through `transform` when there is one.
    void update(const SeriesTable& table, std::size_t column, double t0, double t1, double slot,
                const Transform& transform = {});
    // The next update reads the whole span: the values' transform has changed.
    void invalidate() { _valid = false; }
    // The newest point with a value, if any.
    const QCPGraphData* newest() const;

  private:
    void _append(const SeriesPoints& points, const Transform& transform);

    QCPGraph* _graph;
    bool _valid = false;  // the graph holds what the fields below say
    std::uint64_t _generation = 0;
    std::size_t _column = 0;
    double _slot = 0;
    double _t0 = 0;         // the start of the span it holds
    double _last_slot = 0;  // the start of the newest slot it holds, which may still grow
};

}  // namespace orbiscope
