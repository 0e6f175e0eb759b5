// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The positions of the scatter view and what is computed from them: the bounded point list with
// its random thinning, the average, the standard deviation and the extremes.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "orbiscope/displays/canvas_geometry.h"

namespace orbiscope {

// Picks an index uniformly in [0, count); count is at least 1.
using IndexPicker = std::function<std::size_t(std::size_t count)>;
// A picker over a generator seeded from the system's entropy.
IndexPicker random_index_picker();

// Smallest and largest latitude and longitude of every point accepted since the last clear,
// culled ones included. The sentinels lie outside any position.
struct Extremes {
    double min_lat = 100;
    double min_lon = 200;
    double max_lat = -100;
    double max_lon = -200;
};

class ScatterData {
  public:
    static constexpr std::size_t MAXPOINTS = 2000;
    // The newest points that thinning never removes (the oldest is kept as well).
    static constexpr std::size_t KEEP_NEWEST = 100;
    // Until the list is full, the standard deviation is recomputed at every STDINT-th point.
    static constexpr std::size_t STDINT = 10;

    explicit ScatterData(IndexPicker pick = random_index_picker());

    // Counts one refresh; true for the first refresh after a clear and every interval-th one after
    // it. An interval below 1 counts as 1.
    bool take_refresh(int interval);

    // Adds the position unless it is missing or not a number, exactly 0/0 (no position yet), or
    // equal to the newest point; then thins the list to MAXPOINTS and updates the statistics.
    // Returns whether the position was added.
    bool add(std::optional<double> lat, std::optional<double> lon);

    // Forgets the points and statistics; the next refresh is taken.
    void clear();

    const std::vector<Point>& points() const { return _points; }
    const std::optional<Point>& average() const { return _average; }
    const std::optional<Point>& stdev() const { return _stdev; }
    const Extremes& extremes() const { return _extremes; }
    bool full() const { return _points.size() >= MAXPOINTS; }

    void set_index_picker(IndexPicker pick) { _pick = std::move(pick); }

  private:
    void _cull();
    void _update_statistics();

    IndexPicker _pick;
    std::vector<Point> _points;
    std::optional<Point> _average;
    std::optional<Point> _stdev;
    Extremes _extremes;
    int _counter = -1;
};

}  // namespace orbiscope
